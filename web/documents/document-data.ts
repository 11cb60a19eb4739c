import { useMutation, useQueryClient } from "@tanstack/react-query";
import { apiClient } from "@api/session";
import { localRecords, serviceRecords } from "@data/offline-entities";
import { useRecordChange, useRecordRead } from "@data/record-source";
import { useDatabaseReady } from "@db/database-ready";
import { repositories } from "@data/repositories/instances";
import type { Page } from "@data/repositories/record-shape";
import { rowToRecord } from "@db/contract/wire-shape";
import { sendServiceChange, type ServiceRecord } from "@data/service-records";
import { syncEngine } from "@sync/engine-instance";
import { localDatabase } from "@db/local-database";
import { SERVICE_ACTIONS, type DocumentActionId } from "./document-actions";
import {
  documentSchema,
  documentSummarySchema,
  type DocumentRecord,
  type DocumentSummary,
} from "./document-model";

// The document operations: the company's local database while it is ready, the service
// otherwise (record-source chooses), and the actions that always go to the service.

export type DocumentListFilters = {
  page: number;
  pageSize: number;
  documentType: string;
  status?: string;
  search?: string;
};

const service = () => serviceRecords(apiClient);

function parsePage(page: Page<ServiceRecord>): Page<DocumentSummary> {
  return { ...page, rows: page.rows.map((row) => documentSummarySchema.parse(row)) };
}

export function useDocumentList(filters: DocumentListFilters) {
  return useRecordRead<Page<DocumentSummary>>({
    key: ["invoices", "list", filters],
    local: () => localRecords.list("invoices", filters).then(parsePage),
    service: () => service().list("invoices", filters).then(parsePage),
  });
}

/** The document with its lines, its party's contact and its live payments, newest first. */
export async function readDocumentLocally(id: string): Promise<DocumentRecord | null> {
  const record = await localRecords.read("invoices", id);
  if (!record) return null;
  const party = await localDatabase.queryOne<{ name: string; email: string; phone: string }>(
    "SELECT name, email, phone FROM parties WHERE id = ?",
    [String(record["partyId"] ?? "")],
  );
  const payments = await repositories.payments.getAll({
    where: "invoice_id = ?",
    params: [id],
    orderBy: "payment_date DESC, created_at DESC",
  });
  return documentSchema.parse({
    ...record,
    partyName: party?.name ?? "",
    partyEmail: party?.email ?? undefined,
    partyPhone: party?.phone ?? undefined,
    payments: payments.map((payment) => rowToRecord("payment", payment)),
  });
}

export function useDocument(id: string) {
  return useRecordRead<DocumentRecord | null>({
    key: ["invoices", id],
    local: () => readDocumentLocally(id),
    service: async () => documentSchema.parse(await service().read("invoices", id)),
    serviceWhenMissing: true,
  });
}

/** Voiding: the status becomes "Void"; lines, payments and totals stay as they are. */
export function useVoidDocument() {
  return useRecordChange<string, null>({
    entity: "invoices",
    permission: "VoidInvoice",
    local: async (id) => {
      await repositories.invoices.update(id, { status: "Void" });
      return null;
    },
    service: async (id) => {
      await sendServiceChange(
        apiClient,
        "POST",
        `/invoices/${encodeURIComponent(id)}/void`,
        {},
        "Failed to void invoice",
      );
      return null;
    },
  });
}

export interface ServiceActionRequest {
  action: DocumentActionId;
  id: string;
  /** Sent with a rejection when the user gave one. */
  reason?: string;
}

/**
 * Send, accept, reject, convert and the notes: always the service. Answers the changed or new
 * document's id and number; every cached document read is refreshed afterwards.
 */
export function useDocumentServiceAction() {
  const queryClient = useQueryClient();
  const databaseReady = useDatabaseReady();
  return useMutation({
    mutationFn: async ({ action, id, reason }: ServiceActionRequest) => {
      const call = SERVICE_ACTIONS[action];
      if (!call) throw new Error(`No service call for ${action}`);
      const body = reason ? { ...call.body, reason } : call.body;
      // The service acts on its own copy: this device's changes to the document go first.
      await syncEngine.pushRecords([id]);
      const answer = await sendServiceChange(apiClient, "POST", call.path(id), body, call.failure);
      // The screens read this device's copy: pull the service's change before they read again.
      if (databaseReady) await syncEngine.runCycle();
      return {
        id: typeof answer?.["id"] === "string" ? answer["id"] : id,
        invoiceNumber: typeof answer?.["invoiceNumber"] === "string" ? answer["invoiceNumber"] : "",
      };
    },
    onSuccess: () => queryClient.invalidateQueries({ queryKey: ["invoices"] }),
  });
}
