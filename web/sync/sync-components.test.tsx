import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { RefusedChangesSource } from "@sync/refused-changes-list";
import type { RefusedChange } from "@sync/refused-record";
import { StartupDataGate } from "@sync/startup-data-gate";
import { SyncIndicator } from "@sync/sync-indicator";
import { useSyncStatusStore } from "@sync/sync-status-store";
import { UnsyncedChangesDialog } from "@sync/unsynced-changes-dialog";

beforeEach(() => {
  useSyncStatusStore.setState({
    syncStatus: "idle",
    pendingChanges: 0,
    refusedChanges: 0,
    syncError: null,
    isInitialSyncDone: false,
    syncStopped: false,
    downloadProgress: null,
  });
});

/** Refused changes held in memory, keeping the store's counts as the engine does. */
function refusedSource(changes: RefusedChange[]) {
  const list = [...changes];
  const publish = () => useSyncStatusStore.setState({ refusedChanges: list.length });
  publish();
  const drop = (id: number) =>
    list.splice(
      list.findIndex((c) => c.id === id),
      1,
    );
  const source: RefusedChangesSource = {
    refusedChanges: async () => [...list],
    retryRefused: vi.fn(async (id: number) => {
      drop(id);
      publish();
      useSyncStatusStore.setState((s) => ({ pendingChanges: s.pendingChanges + 1 }));
    }),
    discardRefused: vi.fn(async (id: number) => {
      drop(id);
      publish();
    }),
  };
  return source;
}

const REFUSED: RefusedChange[] = [
  {
    id: 7,
    entityType: "invoice",
    entityId: "i1",
    operation: "update",
    reason: "The document is void",
    name: "INV-0004",
  },
  {
    id: 9,
    entityType: "party",
    entityId: "p1",
    operation: "create",
    reason: "Phone number is invalid",
    name: "Kofi",
  },
];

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

  it("shows the first download's share and the records received in a bar, not a spinner", () => {
    useSyncStatusStore.setState({
      syncStatus: "syncing",
      downloadProgress: { received: 1500, percent: 62 },
    });
    const { container } = render(<StartupDataGate>screens</StartupDataGate>);
    const bar = screen.getByRole("progressbar", { name: "Download progress" });
    expect(bar.getAttribute("aria-valuenow")).toBe("62");
    expect(bar.getAttribute("aria-valuemax")).toBe("100");
    expect(screen.getByText("1,500 records received")).toBeTruthy();
    expect(screen.getByText("62%")).toBeTruthy();
    expect(screen.getByText("Downloading data from server...")).toBeTruthy();
    expect(container.querySelector(".animate-spin")).toBeNull();
  });

  it.each([
    ["syncing with no download running", "syncing", null],
    ["a failed download", "error", { received: 500, percent: 40 }],
  ] as const)("shows no bar for %s", (_, syncStatus, downloadProgress) => {
    useSyncStatusStore.setState({ syncStatus, downloadProgress });
    const { container } = render(<StartupDataGate>screens</StartupDataGate>);
    expect(screen.queryByRole("progressbar")).toBeNull();
    expect(container.querySelector(".animate-spin")).not.toBeNull();
  });

  it("lets the user go on with local data after an error", () => {
    useSyncStatusStore.setState({ syncStatus: "error" });
    render(<StartupDataGate>screens</StartupDataGate>);
    act(() => fireEvent.click(screen.getByText("Continue without sync")));
    expect(screen.getByText("screens")).toBeTruthy();
  });
});

describe("UnsyncedChangesDialog", () => {
  function renderDialog(syncLeaves: number, refused = refusedSource([])) {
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
        refused={refused}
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

  it("counts refused changes and lists each with its reason", async () => {
    useSyncStatusStore.setState({ pendingChanges: 1 });
    renderDialog(0, refusedSource(REFUSED));
    expect(await screen.findByText("Document INV-0004")).toBeTruthy();
    expect(screen.getByText("Change refused: The document is void")).toBeTruthy();
    expect(screen.getByText("Party Kofi")).toBeTruthy();
    expect(screen.getByText("Creation refused: Phone number is invalid")).toBeTruthy();
    expect(screen.getByText(/You have 3 changes that have not been synced/)).toBeTruthy();
  });

  it("stays open after syncing while refused changes remain", async () => {
    const { onProceed } = renderDialog(0, refusedSource(REFUSED.slice(0, 1)));
    await act(async () => fireEvent.click(screen.getByText("Sync now")));
    expect(onProceed).not.toHaveBeenCalled();
    expect(await screen.findByText("Document INV-0004")).toBeTruthy();
  });

  it("offers a change again on Retry, drops one on Discard, and goes on once none is left", async () => {
    const refused = refusedSource(REFUSED);
    const { onProceed } = renderDialog(0, refused);
    const [retry] = await screen.findAllByText("Retry");
    await act(async () => fireEvent.click(retry as HTMLElement));
    expect(refused.retryRefused).toHaveBeenCalledWith(7);
    expect(await screen.findByText(/You have 2 changes/)).toBeTruthy();
    expect(screen.queryByText("Document INV-0004")).toBeNull();
    useSyncStatusStore.setState({ pendingChanges: 0 });
    await act(async () => fireEvent.click(screen.getByText("Discard")));
    expect(refused.discardRefused).toHaveBeenCalledWith(9);
    expect(onProceed).toHaveBeenCalledOnce();
  });
});

describe("SyncIndicator", () => {
  it("shows refused changes after pending ones and opens their list from the panel", async () => {
    const refused = refusedSource(REFUSED);
    render(<SyncIndicator online onSyncNow={vi.fn()} onTryAgain={vi.fn()} refused={refused} />);
    act(() => fireEvent.click(screen.getByText("2 refused")));
    expect(screen.getByText("2 changes refused")).toBeTruthy();
    act(() => fireEvent.click(screen.getByText("Review")));
    expect(screen.getByText("Refused changes")).toBeTruthy();
    expect(await screen.findByText("Party Kofi")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getAllByText("Discard")[0] as HTMLElement));
    expect(refused.discardRefused).toHaveBeenCalledWith(7);
    expect(await screen.findByText("1 refused")).toBeTruthy();
  });

  it("shows a stopped engine with its last error and restarts it on Try again", async () => {
    useSyncStatusStore.setState({
      syncStatus: "error",
      syncError: "The server did not answer in time",
      syncStopped: true,
      pendingChanges: 2,
    });
    const onSyncNow = vi.fn(async () => undefined);
    const onTryAgain = vi.fn(async () => {
      useSyncStatusStore.setState({ syncStopped: false, syncStatus: "syncing", syncError: null });
    });
    render(
      <SyncIndicator
        online
        onSyncNow={onSyncNow}
        onTryAgain={onTryAgain}
        refused={refusedSource([])}
      />,
    );
    act(() => fireEvent.click(screen.getByText("Sync stopped")));
    expect(screen.getByText("Automatic sync stopped after repeated failures.")).toBeTruthy();
    expect(screen.getByText("The server did not answer in time")).toBeTruthy();
    expect(screen.queryByText("Sync Now")).toBeNull();
    await act(async () => fireEvent.click(screen.getByText("Try again")));
    expect(onTryAgain).toHaveBeenCalledOnce();
    expect(onSyncNow).not.toHaveBeenCalled();
    expect(screen.getByText("Syncing...")).toBeTruthy();
    expect(screen.queryByText("Try again")).toBeNull();
  });
});
