import { useCallback } from "react";
import { apiClient } from "@api/session";
import { useDatabaseReady } from "@db/database-ready";
import { sendServiceChange } from "@db/service-records";
import { syncEngine } from "@sync/engine-instance";
import type { RecordPayment, RecordPaymentInput } from "@documents/editor/payment-sequence";

// The one place the creation form gets its payment-recording call from.

/**
 * Records a payment against a document through the service. A document just written to the
 * local database reaches the service with the next push, so the push runs first.
 */
export function usePaymentRecorder(): RecordPayment {
  const ready = useDatabaseReady();
  return useCallback(
    async ({ invoiceId, ...payment }: RecordPaymentInput) => {
      if (ready) await syncEngine.runCycle();
      const record = await sendServiceChange(
        apiClient,
        "POST",
        `/invoices/${encodeURIComponent(invoiceId)}/payments`,
        payment,
        "Failed to record payment",
      );
      const id = record?.["id"];
      return { id: typeof id === "string" ? id : "" };
    },
    [ready],
  );
}
