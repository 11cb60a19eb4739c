import { apiClient } from "@api/session";
import { localRecords, serviceRecords } from "@data/offline-entities";
import { useRecordChange, useRecordRead } from "@data/record-source";
import type { Page } from "@data/repositories/record-shape";
import type { ServiceRecord } from "@data/service-records";
import { localDatabase } from "@db/local-database";
import { z } from "zod";
import { voidPaymentLocally } from "./payment-ledger";

// The payment list, voiding and the accounts a payment goes into, on whichever path is current.

export const paymentRowSchema = z.object({
  id: z.string(),
  direction: z.string().catch("In"),
  partyName: z.string().optional().catch(undefined),
  invoiceId: z.string().optional().catch(undefined),
  invoiceNumber: z.string().optional().catch(undefined),
  accountName: z.string().optional().catch(undefined),
  paymentMethod: z.string().catch(""),
  paymentDate: z.string().catch(""),
  amountPesewas: z.number().int().catch(0),
});
export type PaymentRow = z.infer<typeof paymentRowSchema>;

export type PaymentListFilters = {
  page: number;
  pageSize: number;
  direction?: string;
  fromDate?: string;
  toDate?: string;
  search?: string;
};

const service = () => serviceRecords(apiClient);

function parsePage(page: Page<ServiceRecord>): Page<PaymentRow> {
  return { ...page, rows: page.rows.map((row) => paymentRowSchema.parse(row)) };
}

export function usePaymentList(filters: PaymentListFilters) {
  return useRecordRead<Page<PaymentRow>>({
    key: ["payments", "list", filters],
    local: () => localRecords.list("payments", filters).then(parsePage),
    service: () => service().list("payments", filters).then(parsePage),
  });
}

/** Voiding a payment; on the device the document's figures are reversed with it. */
export function useVoidPayment() {
  return useRecordChange<string, null>({
    entity: "payments",
    permission: "DeletePayment",
    local: async (id) => {
      await voidPaymentLocally(localDatabase, id);
      return null;
    },
    service: async (id) => {
      await service().delete("payments", id);
      return null;
    },
  });
}

export const accountSchema = z.object({
  id: z.string(),
  name: z.string().catch(""),
  type: z.string().catch(""),
});
export type AccountOption = z.infer<typeof accountSchema>;

export function useAccountOptions() {
  return useRecordRead<AccountOption[]>({
    key: ["accounts", "list"],
    local: async () =>
      (await localRecords.list("accounts")).rows.map((r) => accountSchema.parse(r)),
    service: async () => (await service().list("accounts")).rows.map((r) => accountSchema.parse(r)),
  });
}
