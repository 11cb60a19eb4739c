// @vitest-environment node
import { describe, expect, it } from "vitest";
import { currentMonth } from "./activity-log-page";
import { OFFERED_KEYS, PERMISSION_GROUPS } from "./permission-groups";
import { roleChoiceOf, roleRequestOf } from "./team-page";
import { actionLabel, keysToSave, type TeamMember } from "./team-service";

describe("the custom-role dialog's keys", () => {
  it("offers each key once", () => {
    const boxes = PERMISSION_GROUPS.flatMap((g) => g.boxes.map((b) => b.key));
    expect(OFFERED_KEYS.size).toBe(boxes.length);
  });

  it.each([
    ["a new role: the ticked boxes", ["ViewItems"], undefined, ["ViewItems"]],
    [
      "an edit keeps keys the dialog does not offer",
      ["ViewItems"],
      ["ViewInvoices", "ManageStore", "ManagePayroll"],
      ["ViewItems", "ManageStore", "ManagePayroll"],
    ],
    ["an offered key left unticked is dropped", ["UsePOS"], ["ViewItems", "UsePOS"], ["UsePOS"]],
    ["texts that are not keys are not sent", ["UsePOS"], ["Teleport"], ["UsePOS"]],
  ] as const)("%s", (_, ticked, existing, expected) => {
    expect(keysToSave([...ticked], OFFERED_KEYS, existing && [...existing])).toEqual(expected);
  });
});

describe("texts and values of the team screens", () => {
  it.each([
    ["TeamMemberInvited", "Team Member Invited"],
    ["SaleInvoiceCreated", "Sale Invoice Created"],
    ["Login", "Login"],
  ])("action %s reads %s", (action, label) => {
    expect(actionLabel(action)).toBe(label);
  });

  const member = (role: TeamMember["role"], customRoleId?: string): TeamMember => ({
    userId: "u",
    fullName: "Ama",
    phoneNumber: "0241234567",
    role,
    customRoleId: customRoleId ?? null,
    joinedAt: "2026-01-01T00:00:00.000Z",
    isActive: true,
  });

  it("maps a member's role to the selector and a choice back to the request", () => {
    expect(roleChoiceOf(member("Manager"))).toBe("Manager");
    expect(roleChoiceOf(member("Custom", "r-1"))).toBe("Custom:r-1");
    expect(roleRequestOf("Custom:r-1")).toEqual({ role: "Custom", customRoleId: "r-1" });
    expect(roleRequestOf("Admin")).toEqual({ role: "Admin" });
  });

  it.each([
    [new Date(2026, 1, 14), "2026-02-01", "2026-02-28"],
    [new Date(2028, 1, 29), "2028-02-01", "2028-02-29"],
    [new Date(2026, 11, 31, 23, 59), "2026-12-01", "2026-12-31"],
  ])("the activity period of %s is %s to %s", (now, from, to) => {
    expect(currentMonth(now)).toEqual({ from, to });
  });
});
