import { fireEvent, render, screen } from "@testing-library/react";
import { Tooltip } from "radix-ui";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Frame } from "@app/frame/frame";
import { SCREEN_FAULT_MESSAGE } from "@ui/error-boundary";
import { ThemeProvider } from "@ui/theme";

// A screen that fails while rendering until it is told to stop.
let failing = true;
function Fragile() {
  if (failing) throw new Error("the screen failed");
  return <h1>Parties</h1>;
}

function renderFrame(path: string) {
  render(
    <ThemeProvider>
      <Tooltip.Provider>
        <MemoryRouter initialEntries={["/", path]}>
          <Routes>
            <Route element={<Frame permissions={new Set()} businessType={undefined} />}>
              <Route path="/" element={<h1>Dashboard</h1>} />
              <Route path="/parties" element={<Fragile />} />
            </Route>
          </Routes>
        </MemoryRouter>
      </Tooltip.Provider>
    </ThemeProvider>,
  );
}

beforeEach(() => {
  failing = true;
  // React reports every fault it catches on the console.
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe("a screen that fails to render inside the frame", () => {
  it("shows a message in the frame, and another screen from the sidebar shows", () => {
    renderFrame("/parties");
    expect(screen.getByRole("alert").textContent).toContain(SCREEN_FAULT_MESSAGE);
    // The frame is still there, so the user can move on.
    fireEvent.click(screen.getByRole("link", { name: "Dashboard" }));
    expect(screen.getByRole("heading", { name: "Dashboard" })).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("tries the screen again", () => {
    renderFrame("/parties");
    failing = false;
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(screen.getByRole("heading", { name: "Parties" })).toBeTruthy();
  });

  it("goes back to the screen before", () => {
    renderFrame("/parties");
    fireEvent.click(screen.getByRole("button", { name: "Go back" }));
    expect(screen.getByRole("heading", { name: "Dashboard" })).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
