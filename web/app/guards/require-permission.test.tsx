import { render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { describe, expect, it, vi } from "vitest";
import { RequirePermission } from "@app/guards/require-permission";
import { permissionForPath } from "@app/guards/route-permissions";
import { BUILT_IN_ROLE_SETS } from "@team/permission-keys";
import { PermissionsProvider } from "@team/permissions-context";

const toastError = vi.hoisted(() => vi.fn());
vi.mock("sonner", () => ({ toast: { error: toastError } }));

function renderAt(path: string, role: "Owner" | "Salesperson" | "Manager") {
  return render(
    <PermissionsProvider permissions={new Set(BUILT_IN_ROLE_SETS[role])}>
      <MemoryRouter initialEntries={[path]}>
        <Routes>
          <Route path="/" element={<p>dashboard</p>} />
          <Route element={<RequirePermission permission="ViewExpenses" />}>
            <Route path="/expenses" element={<p>expenses</p>} />
          </Route>
          <Route element={<RequirePermission />}>
            <Route path="/pos" element={<p>counter</p>} />
            <Route path="/settings/tax-rates/:id/edit" element={<p>rate</p>} />
            <Route path="/accounting/loans" element={<p>loans</p>} />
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

  it.each([
    ["/pos", "Salesperson", "counter"],
    ["/settings/tax-rates/7/edit", "Owner", "rate"],
    ["/accounting/loans", "Salesperson", "loans"],
  ] as const)("lets %s through for a %s by the route table", (path, role, text) => {
    renderAt(path, role);
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("guards the counter screen by the table as well", () => {
    toastError.mockClear();
    const withoutPos = new Set(BUILT_IN_ROLE_SETS.Owner.filter((key) => key !== "UsePOS"));
    render(
      <PermissionsProvider permissions={withoutPos}>
        <MemoryRouter initialEntries={["/pos"]}>
          <Routes>
            <Route path="/" element={<p>dashboard</p>} />
            <Route element={<RequirePermission />}>
              <Route path="/pos" element={<p>counter</p>} />
            </Route>
          </Routes>
        </MemoryRouter>
      </PermissionsProvider>,
    );
    expect(screen.getByText("dashboard")).toBeTruthy();
    expect(toastError).toHaveBeenCalledTimes(1);
  });
});

describe("permissionForPath", () => {
  it.each([
    ["/pos", "UsePOS"],
    ["/posters", undefined],
    ["/settings/tax-rates/new", "ManageTaxRates"],
    ["/settings", undefined],
    ["/payroll/payslips/9", "ManagePayroll"],
    ["/marketing/greetings", "ManageCampaigns"],
    ["/", undefined],
  ])("%s needs %s", (path, key) => {
    expect(permissionForPath(path)).toBe(key);
  });
});
