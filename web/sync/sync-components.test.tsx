import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { StartupDataGate } from "@sync/startup-data-gate";
import { useSyncStatusStore } from "@sync/sync-status-store";
import { UnsyncedChangesDialog } from "@sync/unsynced-changes-dialog";

beforeEach(() => {
  useSyncStatusStore.setState({
    syncStatus: "idle",
    pendingChanges: 0,
    syncError: null,
    isInitialSyncDone: false,
  });
});

describe("StartupDataGate", () => {
  it.each([
    ["idle", "Preparing local storage..."],
    ["syncing", "Downloading data from server..."],
    ["error", "Having trouble connecting. You can start using the app with local data."],
  ] as const)("while %s says %s", (syncStatus, text) => {
    useSyncStatusStore.setState({ syncStatus });
    render(<StartupDataGate>screens</StartupDataGate>);
    expect(screen.getByText("Setting up your data...")).toBeTruthy();
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.queryByText("screens")).toBeNull();
  });

  it("lets the user go on with local data after an error", () => {
    useSyncStatusStore.setState({ syncStatus: "error" });
    render(<StartupDataGate>screens</StartupDataGate>);
    act(() => fireEvent.click(screen.getByText("Continue without sync")));
    expect(screen.getByText("screens")).toBeTruthy();
  });
});

describe("UnsyncedChangesDialog", () => {
  function renderDialog(syncLeaves: number) {
    const onProceed = vi.fn();
    const onSyncNow = vi.fn(async () => {
      useSyncStatusStore.setState({ pendingChanges: syncLeaves });
    });
    render(
      <UnsyncedChangesDialog
        open
        action="sign-out"
        onCancel={vi.fn()}
        onProceed={onProceed}
        onSyncNow={onSyncNow}
      />,
    );
    return { onProceed, onSyncNow };
  }

  it("stays open with the new count when changes are still pending after syncing", async () => {
    useSyncStatusStore.setState({ pendingChanges: 3 });
    const { onProceed } = renderDialog(1);
    await act(async () => fireEvent.click(screen.getByText("Sync now")));
    expect(onProceed).not.toHaveBeenCalled();
    expect(screen.getByText(/You have 1 change that has not been synced/)).toBeTruthy();
  });

  it("carries out the sign-out once everything is synced", async () => {
    useSyncStatusStore.setState({ pendingChanges: 2 });
    const { onProceed } = renderDialog(0);
    await act(async () => fireEvent.click(screen.getByText("Sync now")));
    expect(onProceed).toHaveBeenCalledOnce();
  });
});
