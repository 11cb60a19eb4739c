import { z } from "zod";

// The service's tax-rate calls. Every answer is checked against its schema; a failure becomes an
// Error whose text is the service's first error message, or the call's own fallback text.

export const TAX_TYPES = ["VAT", "NHIL", "GETFund", "CovidLevy", "WHT"] as const;
export type TaxType = (typeof TAX_TYPES)[number];

export const taxRateSchema = z.object({
  id: z.string(),
  name: z.string(),
  taxType: z.enum(TAX_TYPES),
  rate: z.number(),
  effectiveFrom: z.string(),
  effectiveTo: z.string().nullish(),
  isActive: z.boolean(),
  createdAt: z.string(),
  updatedAt: z.string(),
});
export type TaxRate = z.infer<typeof taxRateSchema>;

/** What the form sends; `effectiveTo` is left out when empty. */
export interface TaxRateRequest {
  name: string;
  taxType: TaxType;
  rate: number;
  effectiveFrom: string;
  effectiveTo?: string;
  isActive: boolean;
}

const envelopeSchema = z.object({
  success: z.boolean(),
  data: z.unknown().optional(),
  errors: z
    .array(z.object({ code: z.string(), message: z.string() }))
    .nullish()
    .optional(),
});
type Envelope = z.infer<typeof envelopeSchema>;

/** The part of the session's ApiClient these calls use. */
export interface ServiceClient {
  get(path: string): Promise<Envelope>;
  post(path: string, body: unknown): Promise<Envelope>;
  put(path: string, body: unknown): Promise<Envelope>;
  delete(path: string): Promise<Envelope>;
}

export const TAX_RATE_FAILURES = {
  list: "Failed to fetch tax rates",
  read: "Failed to fetch tax rate",
  create: "Failed to create tax rate",
  update: "Failed to update tax rate",
  remove: "Failed to delete tax rate",
} as const;

async function call<T extends z.ZodType>(
  request: () => Promise<Envelope>,
  schema: T,
  fallback: string,
): Promise<z.infer<T>> {
  let envelope: Envelope;
  try {
    envelope = envelopeSchema.parse(await request());
  } catch {
    throw new Error(fallback);
  }
  if (!envelope.success) throw new Error(envelope.errors?.[0]?.message ?? fallback);
  const parsed = schema.safeParse(envelope.data);
  if (!parsed.success) throw new Error(fallback);
  return parsed.data;
}

const ratePath = (id: string) => `/tax-rates/${encodeURIComponent(id)}`;

export function listTaxRates(client: ServiceClient): Promise<TaxRate[]> {
  return call(() => client.get("/tax-rates"), z.array(taxRateSchema), TAX_RATE_FAILURES.list);
}

export function getTaxRate(client: ServiceClient, id: string): Promise<TaxRate> {
  return call(() => client.get(ratePath(id)), taxRateSchema, TAX_RATE_FAILURES.read);
}

export function createTaxRate(client: ServiceClient, body: TaxRateRequest): Promise<TaxRate> {
  return call(() => client.post("/tax-rates", body), taxRateSchema, TAX_RATE_FAILURES.create);
}

export function updateTaxRate(
  client: ServiceClient,
  id: string,
  body: TaxRateRequest,
): Promise<TaxRate> {
  return call(() => client.put(ratePath(id), body), taxRateSchema, TAX_RATE_FAILURES.update);
}

export async function deactivateTaxRate(client: ServiceClient, id: string): Promise<void> {
  await call(() => client.delete(ratePath(id)), z.unknown(), TAX_RATE_FAILURES.remove);
}
