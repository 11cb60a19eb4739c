// @vitest-environment node
import { describe, expect, it } from "vitest";
import { indicatorState, offlineBannerText, unsyncedChangesText } from "@sync/sync-texts";

describe("sync wording", () => {
  it.each([
    [
      3,
      "sign-out" as const,
      "You have 3 changes that have not been synced to the server yet. Signing out now may result in data loss.",
    ],
    [
      1,
      "switch" as const,
      "You have 1 change that has not been synced to the server yet. Switching businesses now may result in data loss.",
    ],
  ])("unsynced-changes dialog for %i before %s", (count, action, text) => {
    expect(unsyncedChangesText(count, action)).toBe(text);
  });

  it.each([
    [0, "You're offline. Changes will sync when you reconnect."],
    [1, "You're offline. 1 change will sync when you reconnect."],
    [4, "You're offline. 4 changes will sync when you reconnect."],
  ])("offline banner with %i pending", (count, text) => {
    expect(offlineBannerText(count)).toBe(text);
  });

  it.each([
    [{ online: false, syncStatus: "syncing", pendingChanges: 3 }, "Offline"],
    [{ online: true, syncStatus: "syncing", pendingChanges: 3 }, "Syncing..."],
    [{ online: true, syncStatus: "error", pendingChanges: 3 }, "Sync error"],
    [{ online: true, syncStatus: "error", pendingChanges: 3, stopped: true }, "Sync stopped"],
    [{ online: true, syncStatus: "syncing", pendingChanges: 0, stopped: true }, "Syncing..."],
    [{ online: false, syncStatus: "error", pendingChanges: 0, stopped: true }, "Offline"],
    [{ online: true, syncStatus: "idle", pendingChanges: 3 }, "3 pending"],
    [{ online: true, syncStatus: "idle", pendingChanges: 3, refusedChanges: 2 }, "3 pending"],
    [{ online: true, syncStatus: "idle", pendingChanges: 0, refusedChanges: 2 }, "2 refused"],
    [{ online: true, syncStatus: "idle", pendingChanges: 0 }, "Synced"],
  ] as const)("indicator %j reads %s", (input, label) => {
    expect(indicatorState(input).label).toBe(label);
  });
});
