import { fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, Routes } from "react-router";
import { expect, it, vi } from "vitest";
import { analyticsRoutes } from "./analytics-routes";

// The page's chunk: the first download fails (no connection), the next one arrives.
let downloads = 0;
vi.mock("./analytics-page", () => {
  downloads += 1;
  if (downloads === 1) throw new Error("Failed to fetch dynamically imported module");
  return { AnalyticsPage: () => <h1>Analytics</h1> };
});

it("says a connection is needed when the page's chunk fails to download, and tries again", async () => {
  vi.spyOn(console, "error").mockImplementation(() => undefined); // React reports the caught error
  render(
    <MemoryRouter initialEntries={["/analytics"]}>
      <Routes>{analyticsRoutes}</Routes>
    </MemoryRouter>,
  );
  expect((await screen.findByRole("alert")).textContent).toContain(
    "Connect to the internet to view analytics.",
  );
  fireEvent.click(screen.getByRole("button", { name: "Try again" }));
  await screen.findByRole("heading", { name: "Analytics" });
  expect(screen.queryByRole("alert")).toBeNull();
  expect(downloads).toBe(2);
});
