/*
 * Builds the JSON answers for a company record, its number series and the number blocks taken for
 * a device. The functions share no state and only read their arguments. In the company record an
 * unset profile text appears as null, while an unset invoice setting is left out of its nested
 * object.
 */
#include "companies/company_json.h"

#include "http/envelope.h"

namespace lumeno::companies {

using http::OrNull;
using nlohmann::json;

json CompanyJson(const domain::Company& c, const std::string& file_base) {
  // Stored records hold a bare file name; the address is made here by plain joining, so
  // `file_base` must already end in a slash. A company without the file gets null.
  auto file_url = [&](const std::optional<std::string>& name) {
    return name ? json(file_base + *name) : json(nullptr);
  };
  // Starts as an object so that a company with no invoice settings answers {} and not null.
  json settings = json::object();
  const auto& s = c.invoice_settings;
  auto put = [&settings](const char* key, const auto& v) {
    // Tests whether a value is present, not whether it is true: a stored false is still written.
    if (v) settings[key] = *v;
  };
  put("paperSize", s.paper_size);
  put("isLandscape", s.is_landscape);
  put("accentColor", s.accent_color);
  put("brandedAccentColor", s.branded_accent_color);
  put("showCompanyAddress", s.show_company_address);
  put("showCompanyPhone", s.show_company_phone);
  put("showCompanyEmail", s.show_company_email);
  put("showCompanyTIN", s.show_company_tin);
  put("showCompanyWebsite", s.show_company_website);
  put("showSignature", s.show_signature);
  put("footerText", s.footer_text);
  // A braced list made up of pairs that start with a string becomes a JSON object, so each entry
  // here must keep that shape; one that did not would turn the whole answer into an array.
  return {{"id", c.id},
          {"name", c.name},
          {"phone", OrNull(c.phone)},
          {"email", OrNull(c.email)},
          {"address", OrNull(c.address)},
          {"city", OrNull(c.city)},
          {"region", OrNull(c.region)},
          {"website", OrNull(c.website)},
          {"tin", OrNull(c.tin)},
          {"logoUrl", file_url(c.logo_file)},
          {"signatureUrl", file_url(c.signature_file)},
          {"invoiceTemplate", c.invoice_template},
          {"invoiceSettings", settings},
          {"taxScheme", c.tax_scheme},
          {"isTaxInclusive", c.is_tax_inclusive},
          {"multiCurrencyEnabled", c.multi_currency_enabled},
          {"transactionSmsEnabled", c.transaction_sms_enabled},
          {"smsRemindersEnabled", c.sms_reminders_enabled},
          {"defaultReminderScheduleId", OrNull(c.default_reminder_schedule_id)},
          {"smsSenderId", OrNull(c.sms_sender_id)},
          {"businessType", c.business_type},
          {"pharmacyLicenseNumber", OrNull(c.pharmacy_license_number)},
          {"pharmacyLicenseExpiryDate", OrNull(c.pharmacy_license_expiry_date)},
          {"pharmacistInCharge", OrNull(c.pharmacist_in_charge)},
          {"pharmacistLicenseNumber", OrNull(c.pharmacist_license_number)},
          {"expiryAlertDays", c.expiry_alert_days},
          {"createdAt", FormatInstant(c.created_at)},
          {"updatedAt", FormatInstant(c.updated_at)}};
}

json NumberBlocksJson(const storage::NumberBlocks& taken) {
  // Made an array up front so that no blocks gives [] and not null. The order of `taken.blocks` is
  // kept.
  json blocks = json::array();
  for (const auto& b : taken.blocks) {
    blocks.push_back({{"documentType", b.document_type},
                      {"prefix", b.prefix},
                      {"firstNumber", b.first},
                      {"lastNumber", b.last}});
  }
  return {{"deviceCode", taken.device_code}, {"blocks", std::move(blocks)}};
}

json NumberingJson(const std::vector<domain::NumberSeries>& series) {
  static const std::pair<const char*, const char*> kFields[] = {
      {"SaleInvoice", "invoice"},       {"Estimate", "estimate"},   {"CreditNote", "creditNote"},
      {"PurchaseBill", "purchaseBill"}, {"DebitNote", "debitNote"},
  };
  json out = json::object();
  // A SaleInvoice series with prefix "INV-" and next number 7 gives invoicePrefix "INV-" and
  // invoiceNextNum 7. A document type that is not in kFields adds nothing, a type without a series
  // has no keys, and of two series with one type the later wins.
  for (const auto& s : series) {
    for (const auto& [type, field] : kFields) {
      if (s.document_type == type) {
        out[std::string(field) + "Prefix"] = s.prefix;
        out[std::string(field) + "NextNum"] = s.next_number;
      }
    }
  }
  return out;
}

}  // namespace lumeno::companies
