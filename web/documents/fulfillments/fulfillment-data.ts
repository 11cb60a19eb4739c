import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { z } from "zod";
import { apiClient } from "@api/session";
import { useDatabaseReady } from "@db/database-ready";
import { fetchServiceRecord, sendServiceChange } from "@data/service-records";
import { syncEngine } from "@sync/engine-instance";
import { namedRecordIds } from "@sync/record-ids";
import type { FulfillmentRequest } from "./fulfillment-form";

// Fulfilments live on the service. The summary (with the history, from which a fulfilment is
// deleted) is read from the service whenever it answers; while the company's database is ready
// and the service does not answer, the card works from the document's own lines, as pulled.

const summarySchema = z.object({
  fulfillmentStatus: z.string().catch("Unfulfilled"),
  lineItems: z
    .array(
      z.object({
        invoiceLineItemId: z.string(),
        description: z.string().catch(""),
        quantityOrdered: z.number().catch(0),
        quantityFulfilled: z.number().catch(0),
      }),
    )
    .catch([]),
  fulfillments: z
    .array(
      z.object({
        id: z.string(),
        fulfillmentDate: z.string().catch(""),
        collectedBy: z.string().nullish(),
        referenceNumber: z.string().nullish(),
        notes: z.string().nullish(),
        lineItems: z
          .array(
            z.object({
              id: z.string().catch(""),
              description: z.string().catch(""),
              quantityFulfilled: z.number().catch(0),
            }),
          )
          .catch([]),
      }),
    )
    .catch([]),
});
export type FulfillmentSummary = z.infer<typeof summarySchema>;

const path = (id: string) => `/invoices/${encodeURIComponent(id)}/fulfillments`;
const key = (id: string) => ["invoices", id, "fulfillments"] as const;

export function useFulfillmentSummary(id: string, wanted: boolean) {
  const ready = useDatabaseReady();
  return useQuery({
    queryKey: key(id),
    queryFn: async () =>
      summarySchema.parse(
        await fetchServiceRecord(apiClient, path(id), "Failed to fetch fulfillments"),
      ),
    enabled: wanted,
    // On the device the document's lines stand in at once; no retries before they do.
    retry: ready ? false : undefined,
  });
}

/** Records or deletes a fulfilment; the summary and the document reads are refreshed after. */
export function useFulfillmentChanges(id: string) {
  const queryClient = useQueryClient();
  const ready = useDatabaseReady();
  const refresh = () => queryClient.invalidateQueries({ queryKey: ["invoices"] });
  // The document's new quantities and status reach this device's copy by a pull.
  const pulled = async () => {
    if (ready) await syncEngine.runCycle();
  };
  const record = useMutation({
    mutationFn: async (request: FulfillmentRequest) => {
      await syncEngine.pushRecords([id, ...namedRecordIds(request)]);
      await sendServiceChange(apiClient, "POST", path(id), request, "Failed to record fulfillment");
      await pulled();
    },
    onSuccess: refresh,
  });
  const remove = useMutation({
    mutationFn: async (fulfillmentId: string) => {
      await syncEngine.pushRecords([id]);
      await sendServiceChange(
        apiClient,
        "DELETE",
        `${path(id)}/${encodeURIComponent(fulfillmentId)}`,
        undefined,
        "Failed to delete fulfillment",
      );
      await pulled();
    },
    onSuccess: refresh,
  });
  return { record, remove };
}
