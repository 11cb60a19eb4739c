import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { z } from "zod";
import { envelopeData } from "@api/envelope";
import { apiClient } from "@api/session";

// The service's exchange-rate, withholding-tax and revenue-authority calls, each answer checked
// against its schema; a failure becomes an Error with the service's first message or the call's
// fallback text. All of it lives on the service only.

export const TAX_FAILURES = {
  listRates: "Failed to fetch exchange rates",
  setRate: "Failed to set exchange rate",
  gainLoss: "Failed to fetch currency gain/loss report",
  listConfigurations: "Failed to fetch WHT configurations",
  createConfiguration: "Failed to create configuration",
  deleteConfiguration: "Failed to delete configuration",
  listCertificates: "Failed to fetch certificates",
  generateCertificate: "Failed to generate certificate",
  whtReport: "Failed to fetch WHT report",
  validateTin: "Failed to validate TIN",
  vatReturn: "Failed to fetch VAT return",
} as const;

export const exchangeRateSchema = z.object({
  id: z.string(),
  fromCurrencyCode: z.string(),
  toCurrencyCode: z.string(),
  rate: z.number(),
  effectiveDate: z.string(),
  source: z.string().nullish(),
});
export type ExchangeRate = z.infer<typeof exchangeRateSchema>;

export interface ExchangeRateRequest {
  fromCurrencyCode: string;
  toCurrencyCode: "GHS";
  rate: number;
  effectiveDate: string;
  source?: string;
}

const gainLossSchema = z.object({
  entries: z.array(
    z.object({
      id: z.string().optional(),
      date: z.string(),
      partyName: z.string().nullish(),
      invoiceNumber: z.string().nullish(),
      currencyCode: z.string(),
      foreignAmountMinorUnits: z.number(),
      invoiceRate: z.number(),
      paymentRate: z.number(),
      gainLossPesewas: z.number(),
    }),
  ),
  totalGainPesewas: z.number(),
  totalLossPesewas: z.number(),
  netGainLossPesewas: z.number(),
});
export type GainLossReport = z.infer<typeof gainLossSchema>;

export const whtConfigurationSchema = z.object({
  id: z.string(),
  expenseCategoryName: z.string().nullish(),
  partyId: z.string().nullish(),
  partyName: z.string().nullish(),
  ratePercent: z.number(),
  effectiveFrom: z.string(),
  isActive: z.boolean(),
});
export type WhtConfiguration = z.infer<typeof whtConfigurationSchema>;

export interface WhtConfigurationRequest {
  expenseCategoryName?: string;
  partyId?: string;
  ratePercent: number;
  effectiveFrom: string;
}

export const whtCertificateSchema = z.object({
  id: z.string(),
  certificateNumber: z.string(),
  partyId: z.string(),
  partyName: z.string().nullish(),
  grossAmountPesewas: z.number(),
  whtRatePercent: z.number(),
  whtAmountPesewas: z.number(),
  taxPeriod: z.string(),
  status: z.string(),
  issuedDate: z.string(),
});
export type WhtCertificate = z.infer<typeof whtCertificateSchema>;

export interface WhtCertificateRequest {
  partyId: string;
  grossAmountPesewas: number;
  whtRatePercent: number;
  taxPeriod: string;
  issuedDate: string;
}

const whtReportSchema = z.object({
  totalGrossAmountPesewas: z.number(),
  totalWhtAmountPesewas: z.number(),
  certificateCount: z.number(),
  periods: z.array(
    z.object({
      taxPeriod: z.string(),
      grossAmountPesewas: z.number(),
      whtAmountPesewas: z.number(),
      certificateCount: z.number(),
    }),
  ),
});
export type WhtReport = z.infer<typeof whtReportSchema>;

const tinAnswerSchema = z.object({
  tin: z.string(),
  isValid: z.boolean(),
  businessName: z.string().nullish(),
  registrationDate: z.string().nullish(),
});
export type TinAnswer = z.infer<typeof tinAnswerSchema>;

const vatReturnSchema = z.object({
  periodStart: z.string(),
  periodEnd: z.string(),
  outputVatPesewas: z.number(),
  inputVatPesewas: z.number(),
  netVatPesewas: z.number(),
  nhilPesewas: z.number(),
  getfundPesewas: z.number(),
  covidLevyPesewas: z.number(),
});
export type VatReturn = z.infer<typeof vatReturnSchema>;

/** A call's answer checked against `schema`; any failure is an Error with the right text. */
async function call<T extends z.ZodType>(
  request: () => Promise<Parameters<typeof envelopeData>[0]>,
  schema: T,
  fallback: string,
): Promise<z.infer<T>> {
  let envelope;
  try {
    envelope = await request();
  } catch {
    throw new Error(fallback);
  }
  return envelopeData(envelope, schema, fallback);
}

function query(params: Record<string, string>): string {
  return new URLSearchParams(params).toString();
}

export const taxKeys = {
  rates: ["exchange-rates"] as const,
  gainLoss: (from: string, to: string) => ["currency-gain-loss", from, to] as const,
  configurations: ["wht-configurations"] as const,
  certificates: ["wht-certificates"] as const,
  whtReport: (from: string, to: string) => ["wht-report", from, to] as const,
  vatReturn: (start: string, end: string) => ["vat-return", start, end] as const,
};

export function useExchangeRates() {
  return useQuery({
    queryKey: taxKeys.rates,
    queryFn: () =>
      call(
        () => apiClient.get("/exchange-rates"),
        z.array(exchangeRateSchema),
        TAX_FAILURES.listRates,
      ),
  });
}

export function useSetExchangeRate() {
  const queries = useQueryClient();
  return useMutation({
    mutationFn: (body: ExchangeRateRequest) =>
      call(() => apiClient.post("/exchange-rates", body), z.unknown(), TAX_FAILURES.setRate),
    onSuccess: () => queries.invalidateQueries({ queryKey: taxKeys.rates }),
  });
}

export function useGainLossReport(fromDate: string, toDate: string) {
  return useQuery({
    queryKey: taxKeys.gainLoss(fromDate, toDate),
    queryFn: () =>
      call(
        () => apiClient.get(`/reports/currency-gain-loss?${query({ fromDate, toDate })}`),
        gainLossSchema,
        TAX_FAILURES.gainLoss,
      ),
    enabled: fromDate !== "" && toDate !== "",
  });
}

export function useWhtConfigurations() {
  return useQuery({
    queryKey: taxKeys.configurations,
    queryFn: () =>
      call(
        () => apiClient.get("/withholding-tax/configurations"),
        z.array(whtConfigurationSchema),
        TAX_FAILURES.listConfigurations,
      ),
  });
}

export function useCreateWhtConfiguration() {
  const queries = useQueryClient();
  return useMutation({
    mutationFn: (body: WhtConfigurationRequest) =>
      call(
        () => apiClient.post("/withholding-tax/configurations", body),
        z.unknown(),
        TAX_FAILURES.createConfiguration,
      ),
    onSuccess: () => queries.invalidateQueries({ queryKey: taxKeys.configurations }),
  });
}

export function useDeleteWhtConfiguration() {
  const queries = useQueryClient();
  return useMutation({
    mutationFn: (id: string) =>
      call(
        () => apiClient.delete(`/withholding-tax/configurations/${encodeURIComponent(id)}`),
        z.unknown(),
        TAX_FAILURES.deleteConfiguration,
      ),
    onSuccess: () => queries.invalidateQueries({ queryKey: taxKeys.configurations }),
  });
}

export function useWhtCertificates() {
  return useQuery({
    queryKey: taxKeys.certificates,
    queryFn: () =>
      call(
        () => apiClient.get("/withholding-tax/certificates"),
        z.array(whtCertificateSchema),
        TAX_FAILURES.listCertificates,
      ),
  });
}

export function useGenerateWhtCertificate() {
  const queries = useQueryClient();
  return useMutation({
    mutationFn: (body: WhtCertificateRequest) =>
      call(
        () => apiClient.post("/withholding-tax/certificates", body),
        z.unknown(),
        TAX_FAILURES.generateCertificate,
      ),
    onSuccess: () => {
      void queries.invalidateQueries({ queryKey: taxKeys.certificates });
      void queries.invalidateQueries({ queryKey: ["wht-report"] });
    },
  });
}

export function useWhtReport(fromDate: string, toDate: string) {
  return useQuery({
    queryKey: taxKeys.whtReport(fromDate, toDate),
    queryFn: () =>
      call(
        () => apiClient.get(`/withholding-tax/report?${query({ fromDate, toDate })}`),
        whtReportSchema,
        TAX_FAILURES.whtReport,
      ),
    enabled: fromDate !== "" && toDate !== "",
  });
}

export function useValidateTin() {
  return useMutation({
    mutationFn: (tin: string) =>
      call(
        () => apiClient.post("/gra/validate-tin", { tin }),
        tinAnswerSchema,
        TAX_FAILURES.validateTin,
      ),
  });
}

/** Fetched on demand ("Generate"), never while a date is missing. */
export function useVatReturn(period: { startDate: string; endDate: string } | null) {
  return useQuery({
    queryKey: taxKeys.vatReturn(period?.startDate ?? "", period?.endDate ?? ""),
    queryFn: () =>
      call(
        () => apiClient.get(`/gra/vat-return?${query(period ?? { startDate: "", endDate: "" })}`),
        vatReturnSchema,
        TAX_FAILURES.vatReturn,
      ),
    enabled: period !== null && period.startDate !== "" && period.endDate !== "",
  });
}
