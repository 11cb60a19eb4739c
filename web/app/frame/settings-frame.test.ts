// @vitest-environment node
import { describe, expect, it } from "vitest";
import { settingsLandingPath, visibleSettingsGroups } from "@app/frame/settings-frame";
import { BUILT_IN_ROLE_SETS, type PermissionKey } from "@team/permission-keys";

describe("settings navigation", () => {
  it("shows exchange rates only for multi-currency companies", () => {
    const owner = new Set(BUILT_IN_ROLE_SETS.Owner);
    const titles = (multi: boolean) =>
      visibleSettingsGroups(owner, multi).flatMap((g) => g.links.map((l) => l.title));
    expect(titles(false)).not.toContain("Exchange Rates");
    expect(titles(true)).toContain("Exchange Rates");
  });

  it("drops groups that keep no link", () => {
    const groups = visibleSettingsGroups(new Set(BUILT_IN_ROLE_SETS.Salesperson), true);
    expect(groups).toEqual([]);
    const manager = visibleSettingsGroups(new Set(BUILT_IN_ROLE_SETS.Manager), false);
    expect(manager.map((g) => g.title)).toEqual([
      "General",
      "Team",
      "Inventory",
      "Data",
      "Integrations",
    ]);
  });

  it.each<[string, PermissionKey[], string | null]>([
    ["the owner", [...BUILT_IN_ROLE_SETS.Owner], "/settings/company"],
    ["a user who may manage the team only", ["ViewTeamMembers"], "/settings/team"],
    [
      "a user with tax rates and party groups",
      ["ManagePartyGroups", "ManageTaxRates"],
      "/settings/tax-rates",
    ],
    ["a user with no settings at all", [...BUILT_IN_ROLE_SETS.Salesperson], null],
  ])("opens settings for %s at their first page", (_who, keys, landing) => {
    expect(settingsLandingPath(new Set(keys), false)).toBe(landing);
  });
});
