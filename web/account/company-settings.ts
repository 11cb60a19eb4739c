import { useQuery } from "@tanstack/react-query";
import { z } from "zod";
import { firstErrorMessage } from "@api/envelope";
import { apiClient, useAuthStore } from "@api/session";

export const companySettingsSchema = z
  .object({
    id: z.string(),
    name: z.string(),
    businessType: z.string().nullish(),
    multiCurrencyEnabled: z.boolean().nullish(),
    taxScheme: z.string().nullish(),
    isTaxInclusive: z.boolean().nullish(),
  })
  .passthrough();
export type CompanySettings = z.infer<typeof companySettingsSchema>;

/** The selected company's settings record, cached under "company-settings". */
export function useCompanySettings() {
  const companyId = useAuthStore((s) => s.selectedCompanyId);
  return useQuery({
    queryKey: ["company-settings", companyId],
    enabled: companyId !== null,
    queryFn: async () => {
      const envelope = await apiClient.get("/companies/current");
      if (!envelope.success) {
        throw new Error(firstErrorMessage(envelope, "Failed to fetch company settings"));
      }
      return companySettingsSchema.parse(envelope.data);
    },
  });
}
