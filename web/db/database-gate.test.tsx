import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, getDb } from "@db/database";
import { DatabaseGate } from "@db/database-gate";
import { useDatabaseReady } from "@db/database-ready";
import { runMigrations } from "@db/migrations/run-migrations";
import type * as RunMigrationsModule from "@db/migrations/run-migrations";
import { resetMemoryStores, writeRawFile } from "@db/testing/memory-engine";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));
vi.mock("@db/migrations/run-migrations", async (importOriginal) => {
  const original = await importOriginal<typeof RunMigrationsModule>();
  return { ...original, runMigrations: vi.fn(original.runMigrations) };
});

function Screen() {
  return <p>{useDatabaseReady() ? "local data ready" : "service path"}</p>;
}

let errors: unknown[][];
beforeEach(() => {
  resetMemoryStores();
  vi.mocked(runMigrations).mockClear();
  errors = [];
  vi.spyOn(console, "error").mockImplementation((...args: unknown[]) => {
    errors.push(args);
  });
});
afterEach(async () => {
  await closeDatabase();
  vi.restoreAllMocks();
});

describe("DatabaseGate", () => {
  it("shows the setting-up screen, then the screens with the database ready and migrated", async () => {
    render(
      <DatabaseGate companyId="company-a">
        <Screen />
      </DatabaseGate>,
    );
    expect(screen.getByText("Setting up local database...")).toBeTruthy();
    expect(await screen.findByText("local data ready", {}, { timeout: 10_000 })).toBeTruthy();
    expect(getDb().companyId).toBe("company-a");
  });

  it("tells screens outside any gate that the database is not ready", () => {
    render(<Screen />);
    expect(screen.getByText("service path")).toBeTruthy();
  });

  it("shows the error screen with the error's text, and Retry calls the retry action", async () => {
    const retry = vi.fn();
    render(
      <DatabaseGate companyId="../other-folder" onRetry={retry}>
        <Screen />
      </DatabaseGate>,
    );
    expect(await screen.findByRole("heading", { name: "Database Error" })).toBeTruthy();
    expect(screen.getByText(/the company id is not a safe storage name/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(retry).toHaveBeenCalledOnce();
    expect(errors[0]?.[0]).toBe("Failed to initialize database:");
  });

  it("explains a damaged store instead of showing a blank page", async () => {
    await writeRawFile(
      { storageName: "lumeno-damaged", fileName: "lumeno_damaged.db" },
      new Uint8Array(8192).fill(7),
    );
    render(
      <DatabaseGate companyId="damaged">
        <Screen />
      </DatabaseGate>,
    );
    expect(
      await screen.findByText(
        "Failed to open the local database lumeno_damaged.db: file is not a database",
      ),
    ).toBeTruthy();
  });

  it("falls back to a fixed text when the failure carries no message", async () => {
    vi.mocked(runMigrations).mockRejectedValueOnce("no message");
    render(
      <DatabaseGate companyId="company-a">
        <Screen />
      </DatabaseGate>,
    );
    expect(await screen.findByText("Failed to initialize local database")).toBeTruthy();
  });

  it("follows a change of company and drops the outcome for the company left behind", async () => {
    let finishA = () => {};
    vi.mocked(runMigrations).mockImplementationOnce(
      () => new Promise<void>((resolve) => (finishA = resolve)),
    );
    const view = render(
      <DatabaseGate companyId="company-a">
        <Screen />
      </DatabaseGate>,
    );
    await vi.waitFor(() => expect(runMigrations).toHaveBeenCalledOnce());
    view.rerender(
      <DatabaseGate companyId="company-b">
        <Screen />
      </DatabaseGate>,
    );
    expect(await screen.findByText("local data ready", {}, { timeout: 10_000 })).toBeTruthy();
    await act(async () => finishA());
    expect(getDb().companyId).toBe("company-b");
    expect(screen.getByText("local data ready")).toBeTruthy();
  });

  it("closes the database and reports not ready when no company is selected", async () => {
    const view = render(
      <DatabaseGate companyId="company-a">
        <Screen />
      </DatabaseGate>,
    );
    await screen.findByText("local data ready", {}, { timeout: 10_000 });
    view.rerender(
      <DatabaseGate companyId={null}>
        <Screen />
      </DatabaseGate>,
    );
    expect(screen.getByText("Setting up local database...")).toBeTruthy();
    await vi.waitFor(() => expect(() => getDb()).toThrow("Database not initialized"));
  });
});
