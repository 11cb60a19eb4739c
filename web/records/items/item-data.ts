import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { z } from "zod";
import { firstErrorMessage } from "@api/envelope";
import { apiClient } from "@api/session";
import { useDatabaseReady } from "@db/database-ready";
import { localRecords, serviceRecords, type ListFilters } from "@data/offline-entities";
import { useRecordChange, useRecordRead } from "@data/record-source";
import { useSyncEngine } from "@data/sync-engine-context";
import type { Page } from "@data/repositories/record-shape";
import type { ServiceRecord } from "@data/service-records";
import type { ItemRequest } from "./item-form";
import { itemSchema, stockFiguresSchema, type Item, type StockFigures } from "./item-model";

// The item operations: the company's local database while it is ready, the service otherwise.
// Stock adjustment, the stock movements and the stock summary are the service's only.

export interface ItemListFilters {
  page?: number;
  pageSize?: number;
  type?: string;
  search?: string;
  lowStockOnly?: boolean;
}

const service = () => serviceRecords(apiClient);

function parsePage(page: Page<ServiceRecord>): Page<Item> {
  return { ...page, rows: page.rows.map((row) => itemSchema.parse(row)) };
}

function parseOne(record: ServiceRecord | null, fallback: string): Item {
  if (!record) throw new Error(fallback);
  return itemSchema.parse(record);
}

/**
 * Every field of the form, absent values as null, so an update clears what the form emptied. The
 * pharmacy details only when the form showed them: otherwise the stored ones are left alone.
 */
function fullValues(request: ItemRequest, editing: boolean): ServiceRecord {
  const values: ServiceRecord = {
    name: request.name,
    type: request.type,
    description: request.description ?? null,
    hsCode: request.hsCode ?? null,
    sku: request.sku ?? null,
    barcode: request.barcode ?? null,
    salePricePesewas: request.salePricePesewas,
    purchasePricePesewas: request.purchasePricePesewas ?? null,
    taxRate: request.taxRate,
    trackInventory: request.trackInventory,
    lowStockThreshold: request.lowStockThreshold ?? null,
  };
  if (!editing) values["openingStock"] = request.openingStock ?? 0;
  const pharmacy = request.pharmacy;
  if (pharmacy) {
    Object.assign(values, {
      drugSchedule: pharmacy.drugSchedule,
      genericName: pharmacy.genericName ?? null,
      manufacturer: pharmacy.manufacturer ?? null,
      dosageForm: pharmacy.dosageForm ?? null,
      strength: pharmacy.strength ?? null,
      requiresPrescription: pharmacy.requiresPrescription,
      nhiaCode: pharmacy.nhiaCode ?? null,
      storageCondition: pharmacy.storageCondition ?? null,
    });
  }
  return values;
}

/** The service is sent only the fields that have a value. */
function present(values: ServiceRecord): ServiceRecord {
  return Object.fromEntries(Object.entries(values).filter(([, v]) => v !== null));
}

export function useItems(filters: ItemListFilters, enabled = true) {
  return useRecordRead<Page<Item> | null>({
    key: ["items", "list", filters],
    local: () =>
      enabled
        ? localRecords.list("items", filters as ListFilters).then(parsePage)
        : Promise.resolve(null),
    service: () =>
      enabled
        ? service()
            .list("items", filters as ListFilters)
            .then(parsePage)
        : Promise.resolve(null),
  });
}

export function useItem(id: string) {
  return useRecordRead<Item | null>({
    key: ["items", "one", id],
    local: () => localRecords.read("items", id).then((r) => (r ? itemSchema.parse(r) : null)),
    service: () =>
      service()
        .read("items", id)
        .then((r) => parseOne(r, "Failed to fetch item")),
  });
}

export function useCreateItem() {
  return useRecordChange({
    entity: "items",
    permission: "CreateItem",
    local: (request: ItemRequest) =>
      localRecords
        .create("items", fullValues(request, false))
        .then((r) => parseOne(r, "Failed to create item")),
    service: (request: ItemRequest) =>
      service()
        .create("items", present(fullValues(request, false)))
        .then((r) => parseOne(r, "Failed to create item")),
  });
}

export function useUpdateItem() {
  return useRecordChange({
    entity: "items",
    permission: "EditItem",
    local: ({ id, request }: { id: string; request: ItemRequest }) =>
      localRecords
        .update("items", id, fullValues(request, true))
        .then((r) => parseOne(r, "Failed to update item")),
    service: ({ id, request }: { id: string; request: ItemRequest }) =>
      service()
        .update("items", id, present(fullValues(request, true)))
        .then((r) => parseOne(r, "Failed to update item")),
  });
}

export function useDeleteItem() {
  return useRecordChange({
    entity: "items",
    permission: "DeleteItem",
    local: (id: string) => localRecords.delete("items", id),
    service: async (id: string) => {
      await service().delete("items", id);
    },
  });
}

const stockKey = (id: string) => ["items", "one", id, "stock"] as const;

/**
 * The service's stock figures and movements of one item, read beside the local path whenever the
 * service answers (the device keeps no movements, and its stock is only as new as its last pull).
 * Without an answer the page shows the device's copy. On the service path the item's own read
 * already carries them.
 */
export function useServiceStock(id: string) {
  const ready = useDatabaseReady();
  return useQuery({
    queryKey: stockKey(id),
    queryFn: async () =>
      stockFiguresSchema.parse(
        await service()
          .read("items", id)
          .then((r) => parseOne(r, "Failed to fetch item")),
      ),
    enabled: ready,
    retry: false,
  });
}

const adjustAnswerSchema = z.object({ currentStock: z.number() });

/**
 * POST /items/:id/adjust-stock. The new stock the service answers is shown at once; then the
 * item, its movements and the low-stock badge are read again, and a sync brings the item's new
 * stock to the local database.
 */
export function useAdjustStock() {
  const queryClient = useQueryClient();
  const engine = useSyncEngine();
  return useMutation({
    mutationFn: async ({
      id,
      quantity,
      notes,
    }: {
      id: string;
      quantity: number;
      notes?: string;
    }) => {
      // An item made or changed on this device must reach the service first.
      await engine.pushRecords([id]);
      const envelope = await apiClient.post(`/items/${encodeURIComponent(id)}/adjust-stock`, {
        quantity,
        ...(notes ? { notes } : {}),
      });
      if (!envelope.success) throw new Error(firstErrorMessage(envelope, "Failed to adjust stock"));
      return adjustAnswerSchema.parse(envelope.data).currentStock;
    },
    onSuccess: async (currentStock, { id }) => {
      queryClient.setQueryData<StockFigures>(stockKey(id), (known) =>
        known ? { ...known, currentStock } : known,
      );
      engine.scheduleCycle();
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: ["items"] }),
        queryClient.invalidateQueries({ queryKey: ["low-stock-alerts"] }),
      ]);
    },
  });
}

const summaryRowSchema = z.object({
  id: z.string(),
  name: z.string(),
  sku: z.string().nullish(),
  salePricePesewas: z.number(),
  purchasePricePesewas: z.number().nullish(),
  currentStock: z.number(),
  stockValuePesewas: z.number(),
  isLowStock: z.boolean(),
});
export type StockSummaryRow = z.infer<typeof summaryRowSchema>;

export function useStockSummary() {
  return useQuery({
    queryKey: ["items", "stock-summary"],
    queryFn: async () => {
      const envelope = await apiClient.get("/items/stock-summary");
      if (!envelope.success)
        throw new Error(firstErrorMessage(envelope, "Failed to fetch stock summary"));
      return z.array(summaryRowSchema).parse(envelope.data);
    },
  });
}
