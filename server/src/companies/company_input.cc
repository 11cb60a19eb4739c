/*
 * Translates a JSON body into a CompanyChanges in which just the fields to be altered are set.
 * JsonFields readers note type errors as fields are read, and their status is checked after the
 * reading, so a body with a bad field yields an error and no partial changes. Storing the changes
 * is left to the caller.
 */
#include "companies/company_input.h"

#include "http/json_input.h"

namespace lumeno::companies {
namespace {

using domain::Change;

void ReadText(http::JsonFields& f, const nlohmann::json& body, const char* key,
              domain::Change<std::string>* c, bool clear_when_absent) {
  // Presence is tested on the body itself, so that a key sent as null still counts as given and is
  // not mistaken for one left out.
  if (body.contains(key)) {
    c->Set(f.String(key));
  } else if (clear_when_absent) {
    c->Set(std::nullopt);
  }
}

void ReadBool(http::JsonFields& f, const nlohmann::json& body, const char* key,
              domain::Change<bool>* c) {
  if (body.contains(key)) c->Set(f.Bool(key));
}

}  // namespace

StatusOr<domain::CompanyChanges> ReadCompanyChanges(const nlohmann::json& body) {
  http::JsonFields f(body);
  domain::CompanyChanges c;
  // {"name": "A", "phone": "1"} sets those two and clears the email, city and other texts of the
  // list below; {"invoiceTemplate": "x"} changes the template alone.
  const bool whole_form = body.contains("name");
  ReadText(f, body, "name", &c.name, false);
  // The explicit std::pair in the first entry fixes the element type for the bare braces after it.
  // A text added to this list is cleared when a whole form omits it.
  for (const auto& [key, field] : {std::pair{"phone", &c.phone},
                                   {"email", &c.email},
                                   {"address", &c.address},
                                   {"city", &c.city},
                                   {"region", &c.region},
                                   {"website", &c.website},
                                   {"tin", &c.tin},
                                   {"defaultReminderScheduleId", &c.default_reminder_schedule_id},
                                   {"pharmacyLicenseNumber", &c.pharmacy_license_number},
                                   {"pharmacyLicenseExpiryDate", &c.pharmacy_license_expiry_date},
                                   {"pharmacistInCharge", &c.pharmacist_in_charge},
                                   {"pharmacistLicenseNumber", &c.pharmacist_license_number}}) {
    ReadText(f, body, key, field, whole_form);
  }
  // These pass false, so leaving them out keeps the stored value even when the body carries
  // `name`.
  ReadText(f, body, "invoiceTemplate", &c.invoice_template, false);
  ReadText(f, body, "taxScheme", &c.tax_scheme, false);
  ReadText(f, body, "businessType", &c.business_type, false);
  ReadBool(f, body, "isTaxInclusive", &c.is_tax_inclusive);
  ReadBool(f, body, "multiCurrencyEnabled", &c.multi_currency_enabled);
  ReadBool(f, body, "transactionSmsEnabled", &c.transaction_sms_enabled);
  ReadBool(f, body, "smsRemindersEnabled", &c.sms_reminders_enabled);
  if (body.contains("expiryAlertDays")) c.expiry_alert_days.Set(f.Int("expiryAlertDays"));

  if (const nlohmann::json* settings = f.Object("invoiceSettings")) {
    http::JsonFields s(*settings);
    auto& i = c.invoice_settings;
    // Set even when the object is empty, which tells a body with invoice settings from one without
    // them.
    c.invoice_settings_given = true;
    ReadText(s, *settings, "paperSize", &i.paper_size, false);
    ReadText(s, *settings, "accentColor", &i.accent_color, false);
    ReadText(s, *settings, "brandedAccentColor", &i.branded_accent_color, false);
    ReadText(s, *settings, "footerText", &i.footer_text, false);
    ReadBool(s, *settings, "isLandscape", &i.is_landscape);
    ReadBool(s, *settings, "showCompanyAddress", &i.show_company_address);
    ReadBool(s, *settings, "showCompanyPhone", &i.show_company_phone);
    ReadBool(s, *settings, "showCompanyEmail", &i.show_company_email);
    ReadBool(s, *settings, "showCompanyTIN", &i.show_company_tin);
    ReadBool(s, *settings, "showCompanyWebsite", &i.show_company_website);
    ReadBool(s, *settings, "showSignature", &i.show_signature);
    // `s` is a separate reader with its own status, so its errors must be returned here; the check
    // on `f` below does not see them.
    if (!s.status().ok()) return s.status();
  }
  if (!f.status().ok()) return f.status();
  return c;
}

}  // namespace lumeno::companies
