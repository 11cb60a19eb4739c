import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { apiClient } from "@api/session";
import {
  fetchServiceList,
  fetchServiceRecord,
  sendServiceChange,
  type RecordClient,
} from "@data/service-records";
import {
  recurringInvoiceSchema,
  type RecurringInvoice,
  type RecurringRequest,
} from "@documents/recurring/recurring-model";
import { namedRecordIds } from "@sync/record-ids";
import { useSyncEngine } from "@data/sync-engine-context";

// Recurring invoices live on the service only: every operation needs a connection, and every
// change reads the list and the template again.

let client: RecordClient = apiClient;

/** Lets tests answer the calls. */
export function setRecurringServiceClient(next: RecordClient): void {
  client = next;
}

export const recurringKeys = { all: ["recurring-invoices"] as const };

const path = (id: string) => `/recurring-invoices/${encodeURIComponent(id)}`;

function parse(record: unknown, fallback: string): RecurringInvoice {
  const parsed = recurringInvoiceSchema.safeParse(record);
  if (!parsed.success) throw new Error(fallback);
  return parsed.data;
}

export function useRecurringInvoices() {
  return useQuery({
    queryKey: [...recurringKeys.all, "list"],
    queryFn: async () => {
      const fallback = "Failed to fetch recurring invoices";
      const rows = await fetchServiceList(client, "/recurring-invoices", fallback);
      return rows.map((row) => parse(row, fallback));
    },
  });
}

export function useRecurringInvoice(id: string | undefined) {
  return useQuery({
    queryKey: [...recurringKeys.all, "one", id],
    queryFn: async () => {
      const fallback = "Failed to fetch recurring invoice";
      return parse(await fetchServiceRecord(client, path(id ?? ""), fallback), fallback);
    },
    enabled: id !== undefined,
  });
}

function useRecurringChange<Input, Output>(send: (input: Input) => Promise<Output>) {
  const queries = useQueryClient();
  return useMutation({
    mutationFn: send,
    onSuccess: () => queries.invalidateQueries({ queryKey: recurringKeys.all }),
  });
}

/** Creates a template, or replaces the one with `id`; answers the stored template. */
export function useSaveRecurringInvoice(id: string | undefined) {
  const engine = useSyncEngine();
  return useRecurringChange(async (request: RecurringRequest) => {
    // The customer and the items, when made or changed on this device, reach the service first.
    await engine.pushRecords(namedRecordIds(request));
    const fallback =
      id === undefined
        ? "Failed to create recurring invoice"
        : "Failed to update recurring invoice";
    const answer =
      id === undefined
        ? await sendServiceChange(client, "POST", "/recurring-invoices", request, fallback)
        : await sendServiceChange(client, "PUT", path(id), request, fallback);
    return parse(answer, fallback);
  });
}

export type RecurringAction = "pause" | "resume" | "delete";

const ACTION_FAILURES: Record<RecurringAction, string> = {
  pause: "Failed to pause recurring invoice",
  resume: "Failed to resume recurring invoice",
  delete: "Failed to delete recurring invoice",
};

export const ACTION_SUCCESSES: Record<RecurringAction, string> = {
  pause: "Recurring invoice paused",
  resume: "Recurring invoice resumed",
  delete: "Recurring invoice deleted",
};

/** Pause, resume or delete one template. */
export function useRecurringAction() {
  return useRecurringChange(async ({ action, id }: { action: RecurringAction; id: string }) => {
    const failure = ACTION_FAILURES[action];
    if (action === "delete") {
      await sendServiceChange(client, "DELETE", path(id), undefined, failure);
    } else {
      await sendServiceChange(client, "POST", `${path(id)}/${action}`, {}, failure);
    }
    return null;
  });
}
