import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { beforeAll, describe, expect, it, vi } from "vitest";
import { ConfirmDialogHost } from "@ui/confirm-dialog";
import { BUILT_IN_ROLE_SETS, type PermissionKey } from "@team/permission-keys";
import { PermissionsProvider } from "@team/permissions-context";
import { useRefreshCustomPermissions } from "./my-permissions";
import { ActivityLogPage, currentMonth } from "./activity-log-page";
import { CustomRolesPage } from "./custom-roles-page";
import { TeamClientProvider } from "./team-queries";
import { TeamPage } from "./team-page";
import type { CustomRole, ServiceClient, TeamMember } from "./team-service";

const notify = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn() }));
vi.mock("@ui/toaster", () => ({ notify }));
vi.setConfig({ testTimeout: 30_000 });

beforeAll(() => {
  // Radix Select measures and scrolls, which jsdom lacks.
  Element.prototype.scrollIntoView = vi.fn();
  Element.prototype.hasPointerCapture = vi.fn(() => false);
  Element.prototype.releasePointerCapture = vi.fn();
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
});

type Envelope = Awaited<ReturnType<ServiceClient["get"]>>;
const ok = (data: unknown): Envelope => ({ success: true, data });
const failed = (message?: string): Envelope => ({
  success: false,
  errors: message ? [{ code: "FORBIDDEN", message }] : [],
});

/** The ApiClient boundary: answers by "METHOD path", and records every call. */
class FakeService implements ServiceClient {
  calls: { method: string; path: string; body?: unknown }[] = [];
  answers = new Map<string, (body: unknown) => Envelope>();
  on(key: string, answer: (body: unknown) => Envelope): this {
    this.answers.set(key, answer);
    return this;
  }
  private answer(method: string, path: string, body?: unknown): Promise<Envelope> {
    this.calls.push({ method, path, body });
    const answer = this.answers.get(`${method} ${path.split("?")[0] ?? path}`);
    return Promise.resolve(answer ? answer(body) : failed(`no answer for ${method} ${path}`));
  }
  get = (path: string) => this.answer("GET", path);
  post = (path: string, body: unknown) => this.answer("POST", path, body);
  put = (path: string, body: unknown) => this.answer("PUT", path, body);
  delete = (path: string) => this.answer("DELETE", path);
  writes() {
    return this.calls.filter((c) => c.method !== "GET");
  }
}

const member = (userId: string, role: TeamMember["role"], extra: Partial<TeamMember> = {}) => ({
  userId,
  fullName: `Person ${userId}`,
  phoneNumber: "0241234567",
  role,
  customRoleId: null,
  customRoleName: null,
  joinedAt: "2026-03-01T10:00:00.000Z",
  isActive: true,
  ...extra,
});
const cashier: CustomRole = {
  id: "r-1",
  name: "Cashier",
  description: null,
  permissions: ["UsePOS", "ViewItems", "ManageStore"],
};

const TEAM = [
  member("owner", "Owner"),
  member("me", "Admin"),
  member("kofi", "Manager"),
  member("esi", "Custom", { customRoleId: "r-1", customRoleName: "Cashier" }),
];

function serviceWithTeam() {
  return new FakeService()
    .on("GET /team", () => ok(TEAM))
    .on("GET /custom-roles", () => ok([cashier]))
    .on("GET /team/audit-log", () => ok([]));
}

function renderScreen(
  element: React.ReactElement,
  service: FakeService,
  permissions: readonly PermissionKey[] = BUILT_IN_ROLE_SETS.Admin,
) {
  const queries = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return render(
    <QueryClientProvider client={queries}>
      <PermissionsProvider permissions={new Set(permissions)}>
        <TeamClientProvider client={service} currentUserId="me">
          <MemoryRouter>
            <Routes>
              <Route path="*" element={element} />
            </Routes>
          </MemoryRouter>
          <ConfirmDialogHost />
        </TeamClientProvider>
      </PermissionsProvider>
    </QueryClientProvider>,
  );
}

/** The table row holding `text`. */
async function rowOf(text: string): Promise<HTMLElement> {
  const row = (await screen.findByText(text)).closest("tr");
  if (!row) throw new Error(`no row holds ${text}`);
  return row;
}

/** Opens a Radix select and picks the option by its label. */
async function choose(trigger: HTMLElement, label: string) {
  fireEvent.keyDown(trigger, { key: "ArrowDown" });
  const option = await screen.findByRole("option", { name: label });
  fireEvent.keyDown(option, { key: "Enter" });
}

describe("team screen", () => {
  it("offers role changes and removal on other members' rows only, never the owner's or the user's own", async () => {
    renderScreen(<TeamPage />, serviceWithTeam());
    for (const name of ["Person owner", "Person me"]) {
      const row = await rowOf(name);
      expect(within(row).queryByRole("combobox"), name).toBeNull();
      expect(within(row).queryByRole("button", { name: /Remove/ }), name).toBeNull();
    }
    expect(within(await rowOf("Person owner")).getByText("Owner")).toBeTruthy();
    for (const name of ["Person kofi", "Person esi"]) {
      const row = await rowOf(name);
      expect(within(row).getByRole("combobox", { name: `Role of ${name}` })).toBeTruthy();
      expect(within(row).getByRole("button", { name: `Remove ${name}` })).toBeTruthy();
    }
    // The custom member's selector shows their custom role.
    expect(within(await rowOf("Person esi")).getByRole("combobox").textContent).toBe("Cashier");
    expect(screen.getByRole("button", { name: "Invite Member" })).toBeTruthy();
  });

  it("shows badges, no Actions column and no invite button without the team keys", async () => {
    renderScreen(<TeamPage />, serviceWithTeam(), BUILT_IN_ROLE_SETS.Manager);
    const row = await rowOf("Person esi");
    expect(within(row).queryByRole("combobox")).toBeNull();
    expect(within(row).getByText("Cashier")).toBeTruthy();
    expect(screen.queryByRole("columnheader", { name: "Actions" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Invite Member" })).toBeNull();
  });

  it("sends a custom choice with its role id and reports the service's refusal", async () => {
    const service = serviceWithTeam()
      .on("PUT /team/kofi/role", () => ok({}))
      .on("PUT /team/esi/role", () => failed("You cannot change your own role"));
    renderScreen(<TeamPage />, service);
    await choose(within(await rowOf("Person kofi")).getByRole("combobox"), "Cashier");
    await waitFor(() => expect(notify.success).toHaveBeenCalledWith("Role updated"));
    expect(service.writes()[0]).toEqual({
      method: "PUT",
      path: "/team/kofi/role",
      body: { role: "Custom", customRoleId: "r-1" },
    });
    await choose(within(await rowOf("Person esi")).getByRole("combobox"), "Salesperson");
    await waitFor(() =>
      expect(notify.error).toHaveBeenCalledWith("You cannot change your own role"),
    );
    expect(service.writes()[1]?.body).toEqual({ role: "Salesperson" });
  });

  it("removes a member only after the confirmation", async () => {
    const service = serviceWithTeam().on("DELETE /team/kofi", () => ok({}));
    renderScreen(<TeamPage />, service);
    fireEvent.click(await screen.findByRole("button", { name: "Remove Person kofi" }));
    const dialog = await screen.findByRole("alertdialog");
    expect(dialog.textContent).toContain("Remove team member?");
    expect(dialog.textContent).toContain(
      "Person kofi will no longer have access to this business.",
    );
    fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
    expect(service.writes()).toEqual([]);

    fireEvent.click(screen.getByRole("button", { name: "Remove Person kofi" }));
    fireEvent.click(await screen.findByRole("button", { name: "Remove" }));
    await waitFor(() => expect(notify.success).toHaveBeenCalledWith("Team member removed"));
    expect(service.writes()).toEqual([{ method: "DELETE", path: "/team/kofi" }]);
  });
});

describe("invite dialog", () => {
  it("sends nothing without a number or a chosen custom role, then invites with the trimmed number", async () => {
    notify.error.mockClear();
    const service = serviceWithTeam().on("POST /team/invite", () => ok({ userId: "new" }));
    renderScreen(<TeamPage />, service);
    fireEvent.click(await screen.findByRole("button", { name: "Invite Member" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByRole("combobox", { name: "Role" }).textContent).toBe("Salesperson");

    fireEvent.change(within(dialog).getByLabelText("Phone Number"), { target: { value: "   " } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Send Invite" }));
    fireEvent.change(within(dialog).getByLabelText("Phone Number"), {
      target: { value: " 0551234567 " },
    });
    await choose(within(dialog).getByRole("combobox", { name: "Role" }), "Custom");
    fireEvent.click(within(dialog).getByRole("button", { name: "Send Invite" }));
    expect(notify.error).toHaveBeenCalledWith("Please select a custom role");
    expect(service.writes()).toEqual([]);

    await choose(within(dialog).getByRole("combobox", { name: "Custom Role" }), "Cashier");
    fireEvent.click(within(dialog).getByRole("button", { name: "Send Invite" }));
    await waitFor(() =>
      expect(notify.success).toHaveBeenCalledWith("Team member invited successfully"),
    );
    expect(service.writes()).toEqual([
      {
        method: "POST",
        path: "/team/invite",
        body: { phoneNumber: "0551234567", role: "Custom", customRoleId: "r-1" },
      },
    ]);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
  });
});

describe("custom roles", () => {
  it("refuses a role with no box ticked and keeps keys the dialog does not offer on edit", async () => {
    notify.error.mockClear();
    const service = serviceWithTeam().on("PUT /custom-roles/r-1", () => ok(cashier));
    renderScreen(<CustomRolesPage />, service);
    const row = await rowOf("Cashier");
    expect(within(row).getByText("3 permissions")).toBeTruthy();
    expect(within(row).getByText("-")).toBeTruthy();

    fireEvent.click(within(row).getByRole("button", { name: "Edit Cashier" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByRole("heading", { name: "Edit Custom Role" })).toBeTruthy();
    const pos = within(dialog).getByRole("checkbox", { name: "POS" });
    const view = within(dialog).getAllByRole("checkbox", { name: "View" });
    expect(pos.getAttribute("aria-checked")).toBe("true");
    // Untick both offered keys: nothing is ticked.
    fireEvent.click(pos);
    for (const box of view.filter((b) => b.getAttribute("aria-checked") === "true")) {
      fireEvent.click(box);
    }
    fireEvent.click(within(dialog).getByRole("button", { name: "Update Role" }));
    expect(notify.error).toHaveBeenCalledWith("Select at least one permission");
    expect(service.writes()).toEqual([]);

    fireEvent.click(pos);
    fireEvent.change(within(dialog).getByLabelText("Description (optional)"), {
      target: { value: "  Front desk " },
    });
    fireEvent.click(within(dialog).getByRole("button", { name: "Update Role" }));
    await waitFor(() => expect(notify.success).toHaveBeenCalledWith("Custom role updated"));
    expect(service.writes()[0]).toEqual({
      method: "PUT",
      path: "/custom-roles/r-1",
      body: { name: "Cashier", description: "Front desk", permissions: ["UsePOS", "ManageStore"] },
    });
  });

  it("asks before deleting and shows the service's refusal", async () => {
    const service = serviceWithTeam().on("DELETE /custom-roles/r-1", () =>
      failed("This role is assigned to active team members and cannot be deleted"),
    );
    renderScreen(<CustomRolesPage />, service);
    fireEvent.click(await screen.findByRole("button", { name: "Delete Cashier" }));
    const dialog = await screen.findByRole("alertdialog");
    expect(dialog.textContent).toContain(
      'This will permanently delete the "Cashier" role. It cannot be deleted if assigned to active team members.',
    );
    fireEvent.click(within(dialog).getByRole("button", { name: "Delete" }));
    await waitFor(() =>
      expect(notify.error).toHaveBeenCalledWith(
        "This role is assigned to active team members and cannot be deleted",
      ),
    );
  });
});

describe("activity log", () => {
  it("reads the current month, 100 entries, and shows actions as words", async () => {
    const service = new FakeService().on("GET /team/audit-log", () =>
      ok([
        {
          id: "a1",
          createdAt: "2026-03-01T10:00:00.000Z",
          actorName: "Kofi",
          action: "TeamMemberInvited",
          details: null,
        },
      ]),
    );
    renderScreen(<ActivityLogPage />, service);
    const row = await rowOf("Team Member Invited");
    expect(within(row).getByText("Kofi")).toBeTruthy();
    expect(within(row).getByText("-")).toBeTruthy();
    const { from, to } = currentMonth();
    expect(service.calls[0]?.path).toBe(
      `/team/audit-log?fromDate=${from}&toDate=${to}&pageSize=100`,
    );

    fireEvent.change(screen.getByLabelText("From"), { target: { value: "2020-01-01" } });
    await waitFor(() => expect(service.calls).toHaveLength(2));
    expect(service.calls[1]?.path).toContain("fromDate=2020-01-01");
  });

  it("says so when the period has no entries", async () => {
    renderScreen(<ActivityLogPage />, serviceWithTeam());
    expect(await screen.findByText("No activity found for this date range.")).toBeTruthy();
  });
});

describe("custom keys refresh", () => {
  function Probe(props: Parameters<typeof useRefreshCustomPermissions>[0]) {
    useRefreshCustomPermissions(props);
    return null;
  }
  function mount(service: FakeService, role: string, store: (id: string, keys: string[]) => void) {
    const queries = new QueryClient();
    const view = (r: string) => (
      <QueryClientProvider client={queries}>
        <Probe client={service} companyId="c1" role={r} setCompanyPermissions={store} />
      </QueryClientProvider>
    );
    const rendered = render(view(role));
    return {
      remount: () => {
        rendered.rerender(<></>);
        rendered.rerender(view(role));
      },
    };
  }

  it("stores a custom role's keys and reads again only after a minute", async () => {
    const store = vi.fn();
    const service = new FakeService().on("GET /team/my-permissions", () => ok(["ViewReports"]));
    const { remount } = mount(service, "Custom", store);
    await waitFor(() => expect(store).toHaveBeenCalledWith("c1", ["ViewReports"]));
    act(() => remount());
    await new Promise((r) => setTimeout(r, 20));
    expect(service.calls).toHaveLength(1);
  });

  it("leaves the keys as they were when the read fails, and never reads for a built-in role", async () => {
    const store = vi.fn();
    const failing = new FakeService().on("GET /team/my-permissions", () => failed("offline"));
    mount(failing, "Custom", store);
    await waitFor(() => expect(failing.calls).toHaveLength(1));
    const quiet = new FakeService();
    mount(quiet, "Manager", store);
    await new Promise((r) => setTimeout(r, 20));
    expect(quiet.calls).toEqual([]);
    expect(store).not.toHaveBeenCalled();
  });
});
