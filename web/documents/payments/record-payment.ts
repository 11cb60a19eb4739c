import { apiClient, useAuthStore } from "@api/session";
import { useRecordChange } from "@data/record-source";
import { sendServiceChange } from "@data/service-records";
import { localDatabase } from "@db/local-database";
import { todayUtc } from "@ui/date";
import { recordPaymentLocally, type RecordPaymentInput } from "./payment-ledger";

export type { RecordPaymentInput } from "./payment-ledger";

/**
 * Records a payment against a document. On the device: the payment row and the document's paid
 * amount, balance and status in one transaction, both queued; otherwise POST
 * "/invoices/:id/payments". Answers the new payment's id. Failures are raised with their message.
 */
export function useRecordPayment(): (input: RecordPaymentInput) => Promise<{ id: string }> {
  const userId = useAuthStore((s) => s.user?.id ?? "");
  const change = useRecordChange<RecordPaymentInput, { id: string }>({
    entity: "payments",
    permission: "RecordPayment",
    local: (input) => recordPaymentLocally({ db: localDatabase, userId, today: todayUtc() }, input),
    service: async ({ invoiceId, ...request }) => {
      const answer = await sendServiceChange(
        apiClient,
        "POST",
        `/invoices/${encodeURIComponent(invoiceId)}/payments`,
        request,
        "Failed to record payment",
      );
      return { id: typeof answer?.["id"] === "string" ? answer["id"] : "" };
    },
  });
  return change.mutateAsync;
}
