import type { CompanySettings } from "@account/company-settings";

export interface CompanySettingsForm {
  name: string;
  phone: string;
  email: string;
  address: string;
  city: string;
  region: string;
  website: string;
  tin: string;
  taxScheme: "Standard" | "FlatRate";
  isTaxInclusive: boolean;
  multiCurrencyEnabled: boolean;
  transactionSmsEnabled: boolean;
  smsRemindersEnabled: boolean;
  defaultReminderScheduleId: string;
  businessType: "General" | "Pharmacy";
  pharmacyLicenseNumber: string;
  pharmacyLicenseExpiryDate: string;
  pharmacistInCharge: string;
  pharmacistLicenseNumber: string;
  expiryAlertDays: string;
}

export const DEFAULT_EXPIRY_ALERT_DAYS = 90;

/** The form's values for a loaded record: business type "General" and 90 days when absent. */
export function formFromSettings(record: CompanySettings): CompanySettingsForm {
  return {
    name: record.name,
    phone: record.phone ?? "",
    email: record.email ?? "",
    address: record.address ?? "",
    city: record.city ?? "",
    region: record.region ?? "",
    website: record.website ?? "",
    tin: record.tin ?? "",
    taxScheme: record.taxScheme === "FlatRate" ? "FlatRate" : "Standard",
    isTaxInclusive: record.isTaxInclusive === true,
    multiCurrencyEnabled: record.multiCurrencyEnabled === true,
    transactionSmsEnabled: record.transactionSmsEnabled === true,
    smsRemindersEnabled: record.smsRemindersEnabled === true,
    defaultReminderScheduleId: record.defaultReminderScheduleId ?? "",
    businessType: record.businessType === "Pharmacy" ? "Pharmacy" : "General",
    pharmacyLicenseNumber: record.pharmacyLicenseNumber ?? "",
    pharmacyLicenseExpiryDate: record.pharmacyLicenseExpiryDate ?? "",
    pharmacistInCharge: record.pharmacistInCharge ?? "",
    pharmacistLicenseNumber: record.pharmacistLicenseNumber ?? "",
    expiryAlertDays: String(record.expiryAlertDays ?? DEFAULT_EXPIRY_ALERT_DAYS),
  };
}

/** The entry read as a whole number; 90 when it is not a number or is 0. */
export function expiryAlertDaysOf(text: string): number {
  const days = Number.parseInt(text.trim(), 10);
  return Number.isNaN(days) || days === 0 ? DEFAULT_EXPIRY_ALERT_DAYS : days;
}

const OPTIONAL_PROFILE = ["phone", "email", "address", "city", "region", "website", "tin"] as const;
const OPTIONAL_PHARMACY = [
  "pharmacyLicenseNumber",
  "pharmacyLicenseExpiryDate",
  "pharmacistInCharge",
  "pharmacistLicenseNumber",
] as const;

export type SaveRequest =
  { ok: true; body: Record<string, unknown> } | { ok: false; error: string };

/**
 * The PUT body of the settings screen: empty optional texts are left out (the service then
 * clears them), the template travels unchanged, and the schedule only with reminders on.
 */
export function buildSaveRequest(
  form: CompanySettingsForm,
  loadedTemplate: string | null | undefined,
): SaveRequest {
  const name = form.name.trim();
  if (!name) return { ok: false, error: "Company name is required." };
  const body: Record<string, unknown> = {
    isTaxInclusive: form.isTaxInclusive,
    taxScheme: form.taxScheme,
  };
  if (loadedTemplate) body["invoiceTemplate"] = loadedTemplate;
  body["name"] = name;
  for (const key of OPTIONAL_PROFILE) if (form[key]) body[key] = form[key];
  body["transactionSmsEnabled"] = form.transactionSmsEnabled;
  body["smsRemindersEnabled"] = form.smsRemindersEnabled;
  if (form.smsRemindersEnabled && form.defaultReminderScheduleId) {
    body["defaultReminderScheduleId"] = form.defaultReminderScheduleId;
  }
  body["multiCurrencyEnabled"] = form.multiCurrencyEnabled;
  body["businessType"] = form.businessType;
  for (const key of OPTIONAL_PHARMACY) if (form[key]) body[key] = form[key];
  body["expiryAlertDays"] = expiryAlertDaysOf(form.expiryAlertDays);
  return { ok: true, body };
}
