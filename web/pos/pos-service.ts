import { z } from "zod";
import { apiClient } from "@api/session";
import { useQuery } from "@tanstack/react-query";
import { taxRateSetFrom } from "@data/tax-rates";
import {
  fetchServiceList,
  fetchServiceRecord,
  queryString,
  sendServiceChange,
  type RecordClient,
} from "@data/service-records";
import { currentTaxRates, type TaxCategory, type TaxRateSet } from "@money/levies";
import type { CheckoutRequest } from "./checkout-math";

// The counter works through the service only (it runs outside the company database): scan
// look-ups, checkout and the day summary.

let client: RecordClient = apiClient;

/** Lets tests answer the calls. */
export function setPosServiceClient(next: RecordClient): void {
  client = next;
}

const taxCategory = z.enum(["Standard", "ZeroRated", "Exempt"]).catch("Standard");

export const scannedItemSchema = z.object({
  itemId: z.string(),
  description: z.string(),
  salePricePesewas: z.number().int(),
  taxRate: taxCategory,
});
export type ScannedItem = z.infer<typeof scannedItemSchema> & { taxRate: TaxCategory };

export const receiptSchema = z.object({
  invoiceNumber: z.string(),
  createdAt: z.string(),
  lineItems: z.array(
    z.object({ description: z.string(), quantity: z.number(), totalPesewas: z.number().int() }),
  ),
  subtotalPesewas: z.number().int(),
  discountPesewas: z.number().int(),
  vatPesewas: z.number().int(),
  nhilPesewas: z.number().int(),
  getfundPesewas: z.number().int(),
  covidLevyPesewas: z.number().int(),
  totalPesewas: z.number().int(),
  payments: z.array(z.object({ method: z.string(), amountPesewas: z.number().int() })),
  paidPesewas: z.number().int(),
  changePesewas: z.number().int(),
});
export type Receipt = z.infer<typeof receiptSchema>;

export const daySummarySchema = z.object({
  totalTransactions: z.number().int(),
  totalSalesPesewas: z.number().int(),
  cashPesewas: z.number().int(),
  momoMoneyPesewas: z.number().int(),
  cardPesewas: z.number().int(),
  otherPesewas: z.number().int(),
  totalVatPesewas: z.number().int(),
});
export type DaySummary = z.infer<typeof daySummarySchema>;

function parse<T>(schema: z.ZodType<T>, value: unknown, fallback: string): T {
  const parsed = schema.safeParse(value);
  if (!parsed.success) throw new Error(fallback);
  return parsed.data;
}

export async function scanCode(code: string): Promise<ScannedItem> {
  const fallback = "Item not found";
  const record = await fetchServiceRecord(
    client,
    `/pos/scan/${encodeURIComponent(code)}`,
    fallback,
  );
  return parse(scannedItemSchema, record, fallback);
}

export async function checkout(request: CheckoutRequest): Promise<Receipt> {
  const fallback = "Checkout failed";
  const record = await sendServiceChange(client, "POST", "/pos/checkout", request, fallback);
  return parse(receiptSchema, record, fallback);
}

export async function fetchDaySummary(date?: string): Promise<DaySummary> {
  const fallback = "Failed to fetch day summary";
  const record = await fetchServiceRecord(
    client,
    `/pos/day-summary${queryString({ date })}`,
    fallback,
  );
  return parse(daySummarySchema, record, fallback);
}

const serviceRateSchema = z.object({
  id: z.string(),
  taxType: z.string(),
  rate: z.number(),
  name: z.string().default(""),
  effectiveFrom: z.string(),
  isActive: z.boolean(),
  createdAt: z.string().default(""),
  updatedAt: z.string().default(""),
});

/**
 * The company's rates in force, from the service: the counter has no company database to read
 * them from, and its totals must be the ones the service's receipt will have.
 */
export function usePosTaxRates(): TaxRateSet {
  const rates = useQuery({
    queryKey: ["pos-tax-rates"],
    queryFn: async () => {
      const rows = await fetchServiceList(
        client,
        "/tax-rates?isActive=true",
        "Failed to fetch tax rates",
      );
      return taxRateSetFrom(z.array(serviceRateSchema).parse(rows));
    },
    staleTime: 60_000,
  });
  return rates.data ?? currentTaxRates();
}
