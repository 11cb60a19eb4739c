// @vitest-environment node
import { describe, expect, it } from "vitest";
import { visibleSettingsGroups } from "@app/frame/settings-frame";
import { BUILT_IN_ROLE_SETS } from "@team/permission-keys";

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
});
