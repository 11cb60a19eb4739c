import { useQuery } from "@tanstack/react-query";
import { useEffect } from "react";
import { z } from "zod";
import { useCompanySettings, type CompanySettings } from "@account/company-settings";
import { apiClient, useAuthStore } from "@api/session";
import { useDatabaseReady } from "@db/database-ready";
import { localRecords, serviceRecords } from "@data/offline-entities";
import { useRecordChange, useRecordRead } from "@data/record-source";
import { fetchServiceRecord, type ServiceRecord } from "@data/service-records";
import type { DocumentType } from "@data/document-types";
import { peekNextNumber } from "@data/number-series";
import { localDatabase } from "@db/local-database";
import { getMeta, setMeta } from "@data/sync-meta";
import { forgetTaxRates, getTaxRates } from "@data/tax-rates";
import type { SaveRequest } from "@documents/editor/document-draft";
import { DEFAULT_PRICING, type EditorPricing } from "@documents/editor/form-values";
import {
  createLocalDocument,
  updateLocalDocument,
  type SavedDocument,
} from "@documents/editor/local-document-write";

// The editor's data operations, each on the path that is current (local database or service).

const PRICING_KEY = "company_pricing";
const pricingSchema = z.object({
  isFlatRate: z.boolean(),
  isTaxInclusive: z.boolean(),
  multiCurrencyEnabled: z.boolean(),
});

function pricingOf(settings: CompanySettings): EditorPricing {
  return {
    isFlatRate: settings.taxScheme === "FlatRate",
    isTaxInclusive: settings.isTaxInclusive === true,
    multiCurrencyEnabled: settings.multiCurrencyEnabled === true,
  };
}

/**
 * The company's tax scheme, price mode and multi-currency switch. The last settings read from the
 * service are kept in the company database, so documents made offline after a restart follow the
 * same settings as before; with none known, the standard scheme with exclusive prices.
 */
export function useEditorPricing(): { pricing: EditorPricing; isLoading: boolean } {
  const ready = useDatabaseReady();
  const settings = useCompanySettings();
  const fromService = settings.data ? pricingOf(settings.data) : null;
  const serviceText = fromService ? JSON.stringify(fromService) : null;

  useEffect(() => {
    if (ready && serviceText) void setMeta(localDatabase, PRICING_KEY, serviceText).catch(() => {});
  }, [ready, serviceText]);

  const kept = useRecordRead({
    key: ["invoices", "company-pricing"],
    local: async () => {
      const text = await getMeta(localDatabase, PRICING_KEY);
      const parsed = text === null ? null : pricingSchema.safeParse(JSON.parse(text));
      return parsed?.success ? parsed.data : null;
    },
    service: () => Promise.resolve(null),
  });
  if (fromService) return { pricing: fromService, isLoading: false };
  const waiting = settings.isLoading || kept.isLoading;
  return { pricing: kept.data ?? DEFAULT_PRICING, isLoading: waiting && !kept.data };
}

/**
 * The rates in force, read from the local copy of the service's rates (the defaults when there is
 * none), so the running totals use the same set as the save.
 */
export function useTaxRateSet() {
  const ready = useDatabaseReady();
  return useQuery({
    queryKey: ["tax-rate-set", ready],
    queryFn: () => {
      // A set remembered before the database opened holds the defaults: read the table now.
      if (ready) forgetTaxRates();
      return getTaxRates(localDatabase);
    },
    staleTime: 60_000,
    // A read of the local database: it runs offline too.
    networkMode: "always",
  });
}

const nextNumberSchema = z.object({ nextNumber: z.string() });

/** The number creation would take now: the local series, or the service's. */
export function useNextNumber(type: DocumentType) {
  return useRecordRead({
    key: ["invoices", "next-number", type],
    local: () => peekNextNumber(localDatabase, type),
    service: async () => {
      const envelope = await apiClient.get(
        `/invoices/next-number?documentType=${encodeURIComponent(type)}`,
      );
      const parsed = nextNumberSchema.safeParse(envelope.data);
      if (!envelope.success || !parsed.success) throw new Error("Failed to get next number");
      return parsed.data.nextNumber;
    },
  });
}

const service = serviceRecords(apiClient);

/** One document with its lines, for editing. */
export function useEditedDocument(id: string) {
  return useRecordRead<ServiceRecord | null>({
    key: ["invoices", id],
    local: () => localRecords.read("invoices", id),
    service: () => service.read("invoices", id),
    serviceWhenMissing: true,
  });
}

const latestRateSchema = z.object({ rate: z.coerce.number(), effectiveDate: z.string() });
export type LatestRate = z.infer<typeof latestRateSchema>;

/** The latest rate from the document's currency to GHS; asked only for another currency. */
export function useLatestRate(currencyCode: string, enabled: boolean) {
  return useQuery({
    queryKey: ["exchange-rates", "effective", currencyCode, "GHS"],
    enabled: enabled && currencyCode !== "GHS",
    retry: false,
    queryFn: async (): Promise<LatestRate> => {
      const query = `fromCurrencyCode=${encodeURIComponent(currencyCode)}&toCurrencyCode=GHS`;
      const data = await fetchServiceRecord(
        apiClient,
        `/exchange-rates/effective?${query}`,
        "Failed to fetch exchange rate",
      );
      return latestRateSchema.parse(data);
    },
  });
}

function savedFrom(record: ServiceRecord | null, fallback: string): SavedDocument {
  const id = record?.["id"];
  const number = record?.["invoiceNumber"];
  if (typeof id !== "string" || typeof number !== "string") throw new Error(fallback);
  return { id, invoiceNumber: number };
}

export interface CreateVariables {
  type: DocumentType;
  request: SaveRequest;
  pricing: EditorPricing;
}

export function useCreateDocument() {
  const userId = useAuthStore((s) => s.user?.id ?? "");
  return useRecordChange({
    entity: "invoices",
    permission: "CreateInvoice",
    local: ({ type, request, pricing }: CreateVariables) =>
      createLocalDocument(type, request, pricing, userId),
    service: async ({ request }: CreateVariables) =>
      savedFrom(await service.create("invoices", { ...request }), "Failed to create invoice"),
  });
}

export interface UpdateVariables {
  id: string;
  request: SaveRequest;
  pricing: EditorPricing;
}

export function useUpdateDocument() {
  return useRecordChange({
    entity: "invoices",
    permission: "EditInvoice",
    local: ({ id, request, pricing }: UpdateVariables) => updateLocalDocument(id, request, pricing),
    service: async ({ id, request }: UpdateVariables) =>
      savedFrom(await service.update("invoices", id, { ...request }), "Failed to update invoice"),
  });
}

/** The accounts a payment can go to. */
export function useAccountChoices() {
  return useRecordRead({
    key: ["accounts", "editor-choices"],
    local: () => localRecords.list("accounts"),
    service: () => service.list("accounts"),
  });
}
