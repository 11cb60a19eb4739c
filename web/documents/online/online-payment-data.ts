import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { z } from "zod";
import { apiClient } from "@api/session";
import { useDatabaseReady } from "@db/database-ready";
import { fetchServiceList, fetchServiceRecord, sendServiceChange } from "@data/service-records";
import { syncEngine } from "@sync/engine-instance";
import { namedRecordIds } from "@sync/record-ids";
import { newlySucceeded, safePaymentUrl } from "./online-payment-rules";

// Online payment requests go to the service, which talks to the payment gateway and records the
// payment once the gateway confirms it.

export const POLL_INTERVAL_MS = 5_000;

const transactionSchema = z.object({
  id: z.string(),
  initiatedAt: z.string().catch(""),
  provider: z.string().catch(""),
  customerPhone: z.string().nullish(),
  reference: z.string().catch(""),
  status: z.string().catch("Pending"),
  failureReason: z.string().nullish(),
  amountPesewas: z.number().int().catch(0),
});
export type OnlineTransaction = z.infer<typeof transactionSchema>;

/** Whether the company takes online payments; a failed read counts as not. */
export function useOnlinePaymentsEnabled(): boolean {
  const config = useQuery({
    queryKey: ["paystack-config"],
    queryFn: async () =>
      z
        .object({ paystackEnabled: z.boolean().catch(false) })
        .parse(
          await fetchServiceRecord(
            apiClient,
            "/paystack/config",
            "Failed to fetch Paystack config",
          ),
        ),
    retry: false,
  });
  return config.data?.paystackEnabled === true;
}

const transactionsKey = (invoiceId: string) => ["paystack-transactions", invoiceId] as const;

/**
 * The document's transactions, read again every 5 s while any of them is pending. When one
 * succeeds the service has recorded its payment: this device pulls it, so the document's figures
 * and status on screen follow.
 */
export function useOnlineTransactions(invoiceId: string, enabled: boolean) {
  const queryClient = useQueryClient();
  const databaseReady = useDatabaseReady();
  return useQuery({
    queryKey: transactionsKey(invoiceId),
    queryFn: async () => {
      const before = queryClient.getQueryData<OnlineTransaction[]>(transactionsKey(invoiceId));
      const after = (
        await fetchServiceList(
          apiClient,
          `/paystack/transactions/invoice/${encodeURIComponent(invoiceId)}`,
          "Failed to fetch transactions",
        )
      ).map((t) => transactionSchema.parse(t));
      if (newlySucceeded(before, after)) {
        if (databaseReady) await syncEngine.runCycle();
        void queryClient.invalidateQueries({ queryKey: ["invoices"] });
        void queryClient.invalidateQueries({ queryKey: ["payments"] });
      }
      return after;
    },
    enabled,
    refetchInterval: (query) =>
      query.state.data?.some((t) => t.status === "Pending") ? POLL_INTERVAL_MS : false,
  });
}

export function useOnlineRequests(invoiceId: string) {
  const queryClient = useQueryClient();
  const refresh = () => queryClient.invalidateQueries({ queryKey: transactionsKey(invoiceId) });
  const momo = useMutation({
    mutationFn: async (body: {
      amountPesewas: number;
      customerPhone: string;
      accountId: string;
    }) => {
      await syncEngine.pushRecords([invoiceId, ...namedRecordIds(body)]);
      const answer = await sendServiceChange(
        apiClient,
        "POST",
        "/paystack/momo/initiate",
        { invoiceId, ...body },
        "Failed to initiate MoMo payment",
      );
      return typeof answer?.["displayStatus"] === "string" ? answer["displayStatus"] : "";
    },
    onSuccess: refresh,
  });
  const card = useMutation({
    mutationFn: async (body: { amountPesewas: number; customerEmail: string }) => {
      await syncEngine.pushRecords([invoiceId]);
      const answer = await sendServiceChange(
        apiClient,
        "POST",
        "/paystack/card/initiate",
        { invoiceId, ...body },
        "Failed to initiate card payment",
      );
      const url = safePaymentUrl(answer?.["authorizationUrl"]);
      if (!url) throw new Error("Failed to initiate card payment");
      return url;
    },
    onSuccess: refresh,
  });
  return { momo, card };
}
