import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { z } from "zod";
import { apiClient } from "@api/session";
import { useDatabaseReady } from "@db/database-ready";
import { fetchServiceRecord, sendServiceChange } from "@db/service-records";
import type { FulfillmentRequest } from "./fulfillment-form";

// Fulfilments live on the service. The summary is read only while the company's database is not
// ready; on the device the card works from the document's own lines.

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
    enabled: wanted && !ready,
  });
}

/** Records or deletes a fulfilment; the summary and the document reads are refreshed after. */
export function useFulfillmentChanges(id: string) {
  const queryClient = useQueryClient();
  const refresh = () => queryClient.invalidateQueries({ queryKey: ["invoices"] });
  const record = useMutation({
    mutationFn: (request: FulfillmentRequest) =>
      sendServiceChange(apiClient, "POST", path(id), request, "Failed to record fulfillment"),
    onSuccess: refresh,
  });
  const remove = useMutation({
    mutationFn: (fulfillmentId: string) =>
      sendServiceChange(
        apiClient,
        "DELETE",
        `${path(id)}/${encodeURIComponent(fulfillmentId)}`,
        undefined,
        "Failed to delete fulfillment",
      ),
    onSuccess: refresh,
  });
  return { record, remove };
}
