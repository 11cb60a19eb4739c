import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { readSidebarCookie, SidebarProvider, useSidebar } from "@app/frame/sidebar-state";

function Probe() {
  const { expanded } = useSidebar();
  return <span>{expanded ? "expanded" : "collapsed"}</span>;
}

describe("sidebar state", () => {
  beforeEach(() => {
    document.cookie = "sidebar_state=; max-age=0; path=/";
  });

  it.each([
    ["", true],
    ["sidebar_state=false", false],
    ["theme=x; sidebar_state=true", true],
    ["other=1; sidebar_state=false; more=2", false],
  ])("reads %j as expanded=%s", (cookie, expanded) => {
    expect(readSidebarCookie(cookie)).toBe(expanded);
  });

  it("toggles with Ctrl+B and remembers the state in the cookie", () => {
    render(
      <SidebarProvider>
        <Probe />
      </SidebarProvider>,
    );
    expect(screen.getByText("expanded")).toBeTruthy();
    act(() => {
      fireEvent.keyDown(window, { key: "b", ctrlKey: true });
    });
    expect(screen.getByText("collapsed")).toBeTruthy();
    expect(document.cookie).toContain("sidebar_state=false");
  });
});
