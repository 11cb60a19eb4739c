import { useRecordPayment } from "@documents/payments/record-payment";
import type { RecordPayment } from "@documents/editor/payment-sequence";

// The one place the creation form gets its payment-recording call from: the document's own
// path, so a payment made at creation offline is stored with the document on this device.

export function usePaymentRecorder(): RecordPayment {
  return useRecordPayment();
}
