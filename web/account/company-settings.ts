import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { z } from "zod";
import { firstErrorMessage } from "@api/envelope";
import { apiClient, useAuthStore } from "@api/session";
import { warmCompanyImages } from "@pdf/image-cache";

const optionalText = z.string().nullish();

export const companySettingsSchema = z
  .object({
    id: z.string(),
    name: z.string(),
    phone: optionalText,
    email: optionalText,
    address: optionalText,
    city: optionalText,
    region: optionalText,
    website: optionalText,
    tin: optionalText,
    logoUrl: optionalText,
    signatureUrl: optionalText,
    invoiceTemplate: optionalText,
    taxScheme: optionalText,
    isTaxInclusive: z.boolean().nullish(),
    multiCurrencyEnabled: z.boolean().nullish(),
    transactionSmsEnabled: z.boolean().nullish(),
    smsRemindersEnabled: z.boolean().nullish(),
    defaultReminderScheduleId: optionalText,
    smsSenderId: optionalText,
    businessType: optionalText,
    pharmacyLicenseNumber: optionalText,
    pharmacyLicenseExpiryDate: optionalText,
    pharmacistInCharge: optionalText,
    pharmacistLicenseNumber: optionalText,
    expiryAlertDays: z.number().int().nullish(),
  })
  .passthrough();
export type CompanySettings = z.infer<typeof companySettingsSchema>;

const COMPANY_SETTINGS_KEY = "company-settings";

async function readRecord(
  call: Promise<Awaited<ReturnType<typeof apiClient.get>>>,
  fallback: string,
): Promise<CompanySettings> {
  const envelope = await call;
  if (!envelope.success) throw new Error(firstErrorMessage(envelope, fallback));
  const parsed = companySettingsSchema.safeParse(envelope.data);
  if (!parsed.success) throw new Error(fallback);
  return parsed.data;
}

/** The selected company's settings record, cached under "company-settings". */
export function useCompanySettings() {
  const companyId = useAuthStore((s) => s.selectedCompanyId);
  return useQuery({
    queryKey: [COMPANY_SETTINGS_KEY, companyId],
    enabled: companyId !== null,
    queryFn: async () => {
      const record = await readRecord(
        apiClient.get("/companies/current"),
        "Failed to fetch company settings",
      );
      // The logo and signature are cached now, so documents still render offline later.
      warmCompanyImages(record);
      return record;
    },
  });
}

/** Every successful change makes each reader fetch the record again. */
function useInvalidateSettings() {
  const queries = useQueryClient();
  return () => queries.invalidateQueries({ queryKey: [COMPANY_SETTINGS_KEY] });
}

/** The account menu and the business switch show the membership's copy of the name. */
function renameMembership(companyId: string, name: string) {
  useAuthStore.setState((state) => ({
    companies: state.companies.map((c) =>
      c.id === companyId && c.name !== name ? { ...c, name } : c,
    ),
  }));
}

export function useUpdateCompanySettings() {
  const invalidate = useInvalidateSettings();
  return useMutation({
    mutationFn: (body: Record<string, unknown>) =>
      readRecord(apiClient.put("/companies/current", body), "Failed to update company settings"),
    onSuccess: (record) => {
      renameMembership(record.id, record.name);
      return invalidate();
    },
  });
}

export type ImageSlot = "logo" | "signature";

export const MAX_IMAGE_BYTES = 2_097_152;
const IMAGE_TYPES = ["image/png", "image/jpeg", "image/webp"];

/** Why the file cannot be sent, or null when it may: the service checks the content again. */
export function imageFileProblem(file: { size: number; type: string }): string | null {
  if (file.size > MAX_IMAGE_BYTES) return "File too large. Maximum size is 2 MB.";
  if (!IMAGE_TYPES.includes(file.type)) return "Invalid file type. Use PNG, JPG, or WebP.";
  return null;
}

export function useUploadCompanyImage(slot: ImageSlot) {
  const invalidate = useInvalidateSettings();
  return useMutation({
    mutationFn: (file: File) => {
      const form = new FormData();
      form.append("file", file);
      return readRecord(
        apiClient.postFormData(`/companies/current/${slot}`, form),
        `Failed to upload ${slot}`,
      );
    },
    onSuccess: invalidate,
  });
}

export function useDeleteSignature() {
  const invalidate = useInvalidateSettings();
  return useMutation({
    mutationFn: async () => {
      const envelope = await apiClient.delete("/companies/current/signature");
      if (!envelope.success) {
        throw new Error(firstErrorMessage(envelope, "Failed to delete signature"));
      }
    },
    onSuccess: invalidate,
  });
}
