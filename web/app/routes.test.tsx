import { render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { describe, expect, it } from "vitest";
import { AppRoutes } from "@app/routes";

describe("routes", () => {
  it.each([
    ["/", "Lumeno"],
    ["/reports", "Reports"],
    ["/no-such-screen", "Page not found"],
  ])("renders %s", (path, heading) => {
    render(
      <MemoryRouter initialEntries={[path]}>
        <AppRoutes />
      </MemoryRouter>,
    );
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe(heading);
  });
});
