import { useQuery } from "@tanstack/react-query";
import { z } from "zod";
import { envelopeData } from "@api/envelope";
import { apiClient, useAuthStore } from "@api/session";
import { useLocalQuery, type LocalQueryResult } from "@data/local-query";
import { localDatabase } from "@db/local-database";
import { readDashboard, type Dashboard } from "./dashboard-queries";

/**
 * The dashboard from the local database: read when the screen shows and again after every
 * completed sync. The month and today are taken at each read, so a screen left open over
 * midnight moves on with the next sync.
 */
export function useDashboard(): LocalQueryResult<Dashboard> {
  return useLocalQuery(() => readDashboard(localDatabase, new Date()), []);
}

const pharmacySummarySchema = z.object({
  expiredBatchCount: z.number().int(),
  expiringSoonBatchCount: z.number().int(),
  pendingPrescriptionCount: z.number().int(),
  pendingClaimCount: z.number().int(),
});
export type PharmacySummary = z.infer<typeof pharmacySummarySchema>;

export const PHARMACY_SUMMARY_FAILED = "Failed to fetch dashboard";

async function fetchPharmacySummary(): Promise<PharmacySummary> {
  // No answer at all (offline, service down) has no message of its own.
  const envelope = await apiClient.get("/pharmacy-reports/dashboard").catch(() => {
    throw new Error(PHARMACY_SUMMARY_FAILED);
  });
  return envelopeData(envelope, pharmacySummarySchema, PHARMACY_SUMMARY_FAILED);
}

/** The service's pharmacy counts; only asked for when `enabled` (a pharmacy company). */
export function usePharmacySummary(enabled: boolean) {
  const companyId = useAuthStore((s) => s.selectedCompanyId);
  return useQuery({
    queryKey: ["pharmacy-dashboard", companyId],
    queryFn: fetchPharmacySummary,
    enabled: enabled && companyId !== null,
  });
}
