import { render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { describe, expect, it, vi } from "vitest";
import { RequirePermission } from "@app/guards/require-permission";
import { BUILT_IN_ROLE_SETS } from "@team/permission-keys";
import { PermissionsProvider } from "@team/permissions-context";

const toastError = vi.hoisted(() => vi.fn());
vi.mock("sonner", () => ({ toast: { error: toastError } }));

function renderAt(path: string, role: "Owner" | "Salesperson") {
  return render(
    <PermissionsProvider permissions={new Set(BUILT_IN_ROLE_SETS[role])}>
      <MemoryRouter initialEntries={[path]}>
        <Routes>
          <Route path="/" element={<p>dashboard</p>} />
          <Route element={<RequirePermission permission="ViewExpenses" />}>
            <Route path="/expenses" element={<p>expenses</p>} />
          </Route>
        </Routes>
      </MemoryRouter>
    </PermissionsProvider>,
  );
}

describe("RequirePermission", () => {
  it("shows the screen to a user who holds the permission", () => {
    renderAt("/expenses", "Owner");
    expect(screen.getByText("expenses")).toBeTruthy();
    expect(toastError).not.toHaveBeenCalled();
  });

  it("sends a salesperson back to the dashboard with one toast", () => {
    renderAt("/expenses", "Salesperson");
    expect(screen.getByText("dashboard")).toBeTruthy();
    expect(toastError).toHaveBeenCalledWith("You do not have permission to access this page.", {
      id: "permission-denied",
    });
  });
});
