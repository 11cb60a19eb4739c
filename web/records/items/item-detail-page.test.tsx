import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, execSQL, initDatabase } from "@db/database";
import { DatabaseReadyContext } from "@db/database-ready";
import { runMigrations } from "@db/migrations/run-migrations";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { SyncEngineContext, type SyncEngineHandle } from "@data/sync-engine-context";
import { PermissionsProvider } from "@team/permissions-context";
import { ItemDetailPage } from "./item-detail-page";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

// The device holds the item as it was made (opening stock 5, never pulled since); the service
// has since taken in 7 from another till. The service stand-in keeps its own ledger.
const service = vi.hoisted(() => ({
  stock: 0,
  movements: [] as { id: string; quantity: number; balanceAfter: number }[],
  adjustments: [] as unknown[],
}));
vi.mock("@api/session", () => ({
  apiClient: {
    get: (path: string) =>
      Promise.resolve(
        path === "/items/i1"
          ? {
              success: true,
              errors: [],
              data: {
                id: "i1",
                name: "Sugar 1kg",
                openingStock: 5,
                currentStock: service.stock,
                isLowStock: false,
                recentStockMovements: [...service.movements].reverse().map((m) => ({
                  ...m,
                  createdAt: "2026-05-04T10:00:00.000Z",
                  movementType: "Adjustment",
                })),
              },
            }
          : { success: false, errors: [{ code: "NOT_FOUND", message: "Not found" }] },
      ),
    post: (path: string, body: { quantity: number }) => {
      service.adjustments.push({ path, body });
      if (service.stock + body.quantity < 0) {
        return Promise.resolve({
          success: false,
          errors: [{ code: "VALIDATION_ERROR", message: "refused by the service" }],
        });
      }
      service.stock += body.quantity;
      service.movements.push({
        id: `m${service.movements.length + 1}`,
        quantity: body.quantity,
        balanceAfter: service.stock,
      });
      return Promise.resolve({ success: true, errors: [], data: { currentStock: service.stock } });
    },
    put: () => Promise.reject(new Error("unused")),
    delete: () => Promise.reject(new Error("unused")),
  },
}));

function renderPage() {
  const engine: SyncEngineHandle = {
    scheduleCycle: vi.fn(),
    refreshPendingCount: vi.fn(async () => undefined),
    onSyncComplete: () => () => undefined,
    pushRecords: vi.fn(async () => undefined),
  };
  const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={cache}>
      <SyncEngineContext.Provider value={engine}>
        <PermissionsProvider permissions={new Set(["EditItem"])}>
          <DatabaseReadyContext.Provider value={true}>
            <MemoryRouter initialEntries={["/items/i1"]}>
              <Routes>
                <Route path="/items/:id" element={<ItemDetailPage />} />
              </Routes>
            </MemoryRouter>
          </DatabaseReadyContext.Provider>
        </PermissionsProvider>
      </SyncEngineContext.Provider>
    </QueryClientProvider>,
  );
}

async function openAdjust(shows: string) {
  fireEvent.click(screen.getByRole("button", { name: "Adjust Stock" }));
  const dialog = await screen.findByRole("dialog");
  expect(within(dialog).getByText(`Adjust stock for Sugar 1kg. ${shows}`)).toBeTruthy();
  return dialog;
}

async function remove(dialog: HTMLElement, quantity: number) {
  fireEvent.keyDown(within(dialog).getByRole("combobox"), { key: "ArrowDown" });
  fireEvent.keyDown(await screen.findByRole("option", { name: "Remove Stock" }), { key: "Enter" });
  fireEvent.change(within(dialog).getByLabelText("Quantity"), {
    target: { value: String(quantity) },
  });
  fireEvent.click(within(dialog).getByRole("button", { name: "Adjust Stock" }));
}

beforeEach(async () => {
  // Radix's select scrolls to its options and asks about the pointer, which jsdom lacks.
  Element.prototype.scrollIntoView = vi.fn();
  Element.prototype.hasPointerCapture = vi.fn(() => false);
  Object.assign(service, { stock: 5, movements: [], adjustments: [] });
  resetMemoryStores();
  await initDatabase("item-page-test");
  await runMigrations();
  await execSQL(
    `INSERT INTO items (id, name, type, sale_price_pesewas, opening_stock, created_at, updated_at)
     VALUES ('i1', 'Sugar 1kg', 'Product', 1200, 5, '2026-05-04T09:00:00.000Z', 'x')`,
  );
  await import("@api/session").then(({ apiClient }) =>
    apiClient.post("/items/i1/adjust-stock", { quantity: 7 }),
  );
  service.adjustments.length = 0;
});
afterEach(async () => {
  await closeDatabase();
});

describe("the item page's stock", () => {
  it("tells one story: the service's stock and moves, checked in the dialog as shown", async () => {
    renderPage();
    await screen.findByText("Opening Stock: 5");
    await screen.findByText("+7");
    const dialog = await openAdjust("Current stock: 12");

    await remove(dialog, 13);
    await within(dialog).findByText("Cannot remove 13 units. Current stock is 12.");
    expect(service.adjustments).toEqual([]);

    fireEvent.change(within(dialog).getByLabelText("Quantity"), { target: { value: "6" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Adjust Stock" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(service.adjustments).toEqual([
      { path: "/items/i1/adjust-stock", body: { quantity: -6 } },
    ]);

    const after = await openAdjust("Current stock: 6");
    await remove(after, 7);
    await within(after).findByText("Cannot remove 7 units. Current stock is 6.");
    expect(screen.getByText("Opening Stock: 5")).toBeTruthy();
    await screen.findByText("-6");
  }, 20_000);
});
