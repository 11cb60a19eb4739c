/*
 * Applies a partial settings change to a copy of the company, field by field, and writes the copy
 * back only once the checks have passed. Small helpers cover the kinds of value: Text trims and
 * may clear, Choice insists on a listed option, and Flag and Bool copy a truth value. The first
 * failing field ends the run, so the order of the fields decides which message a caller sees when
 * several are wrong.
 */
#include "domain/company_changes.h"

#include <initializer_list>

#include "domain/validation.h"

namespace lumeno::domain {
namespace {

constexpr std::size_t kMaxText = 500;

// Matches exactly, case included: "a4" is not "A4".
bool OneOf(const std::string& v, std::initializer_list<const char*> options) {
  for (const char* o : options) {
    if (v == o) return true;
  }
  return false;
}

// Trims a text change; an empty text clears the field.
Status Text(const char* label, const Change<std::string>& c, std::optional<std::string>* out,
            std::size_t max = kMaxText) {
  // Three cases are kept apart: a field not given leaves the stored value alone, a given null
  // clears it, and a given text replaces it after the checks.
  if (!c.given) return Status::Ok();
  if (!c.value) {
    out->reset();
    return Status::Ok();
  }
  std::string v = Trim(*c.value);
  // The limit counts bytes after trimming, so a text with non-ASCII UTF-8 characters reaches it
  // with fewer characters than `max`.
  if (v.size() > max || !IsCleanText(v)) {
    return ValidationError(std::string(label) + " is too long or holds invalid characters");
  }
  if (v.empty()) {
    out->reset();
  } else {
    *out = std::move(v);
  }
  return Status::Ok();
}

// Hands over the optional whole, so a given null resets the setting to none, whereas Bool ignores
// a null.
template <typename T>
void Flag(const Change<bool>& c, T* out) {
  if (c.given) *out = c.value;
}

// Writes into `s` as it goes, so a failure can leave it partly changed. Callers must pass a copy
// they can discard, as ApplyCompanyChanges does with `next`.
Status ApplyInvoiceSettings(const InvoiceSettingsChanges& c, InvoiceSettings* s) {
  LUMENO_RETURN_IF_ERROR(Text("paperSize", c.paper_size, &s->paper_size));
  // Tests the resulting value, whether just given or already stored; a cleared size passes. The
  // colours below are treated the same way.
  if (s->paper_size &&
      !OneOf(*s->paper_size, {"A4", "A5", "Letter", "Thermal58mm", "Thermal80mm"})) {
    return ValidationError("paperSize must be A4, A5, Letter, Thermal58mm or Thermal80mm");
  }
  LUMENO_RETURN_IF_ERROR(Text("accentColor", c.accent_color, &s->accent_color));
  LUMENO_RETURN_IF_ERROR(
      Text("brandedAccentColor", c.branded_accent_color, &s->branded_accent_color));
  for (const auto* colour : {&s->accent_color, &s->branded_accent_color}) {
    if (*colour && !IsHexColour(**colour)) {
      return ValidationError("Colours must be written #RRGGBB");
    }
  }
  LUMENO_RETURN_IF_ERROR(Text("footerText", c.footer_text, &s->footer_text, 120));
  Flag(c.is_landscape, &s->is_landscape);
  Flag(c.show_company_address, &s->show_company_address);
  Flag(c.show_company_phone, &s->show_company_phone);
  Flag(c.show_company_email, &s->show_company_email);
  Flag(c.show_company_tin, &s->show_company_tin);
  Flag(c.show_company_website, &s->show_company_website);
  Flag(c.show_signature, &s->show_signature);
  return Status::Ok();
}

// A required enumerated text: given values must be one of `options`; null is refused.
Status Choice(const char* label, const Change<std::string>& c, std::string* out,
              std::initializer_list<const char*> options, const char* message) {
  if (!c.given) return Status::Ok();
  // Nothing is trimmed here, so a listed option with a space around it is refused.
  if (!c.value || !OneOf(*c.value, options)) return ValidationError(message);
  (void)label;
  *out = *c.value;
  return Status::Ok();
}

// The target is a plain bool with no unset state, so a given null keeps the stored value.
void Bool(const Change<bool>& c, bool* out) {
  if (c.given && c.value) *out = *c.value;
}

}  // namespace

Status ApplyCompanyChanges(const CompanyChanges& c, Company* company) {
  // Every edit goes to `next`, which is what keeps `company` untouched on the early returns below.
  Company next = *company;
  if (c.name.given) {
    // A given null is read as an empty text and refused like a blank one, since the name cannot be
    // cleared.
    const std::string name = Trim(c.name.value.value_or(""));
    if (name.empty()) return ValidationError("Company name is required.");
    if (name.size() > 200 || !IsCleanText(name)) {
      return ValidationError("Company name is too long or holds invalid characters");
    }
    next.name = name;
  }
  LUMENO_RETURN_IF_ERROR(Text("phone", c.phone, &next.phone));
  LUMENO_RETURN_IF_ERROR(Text("email", c.email, &next.email));
  // Only a newly given address is checked, so a stored one cannot block a change to some other
  // field.
  if (c.email.given && next.email && !IsEmail(*next.email)) {
    return ValidationError("Enter a valid email address");
  }
  LUMENO_RETURN_IF_ERROR(Text("address", c.address, &next.address));
  LUMENO_RETURN_IF_ERROR(Text("city", c.city, &next.city));
  LUMENO_RETURN_IF_ERROR(Text("region", c.region, &next.region));
  LUMENO_RETURN_IF_ERROR(Text("website", c.website, &next.website));
  LUMENO_RETURN_IF_ERROR(Text("tin", c.tin, &next.tin));
  LUMENO_RETURN_IF_ERROR(Choice("invoiceTemplate", c.invoice_template, &next.invoice_template,
                                {"Classic", "Modern", "Minimal", "Branded", "Thermal"},
                                "invoiceTemplate must be Classic, Modern, Minimal, Branded or "
                                "Thermal"));
  LUMENO_RETURN_IF_ERROR(Choice("taxScheme", c.tax_scheme, &next.tax_scheme,
                                {"Standard", "FlatRate"},
                                "taxScheme must be Standard or FlatRate"));
  LUMENO_RETURN_IF_ERROR(Choice("businessType", c.business_type, &next.business_type,
                                {"General", "Pharmacy"},
                                "businessType must be General or Pharmacy"));
  LUMENO_RETURN_IF_ERROR(Text("defaultReminderScheduleId", c.default_reminder_schedule_id,
                              &next.default_reminder_schedule_id, 100));
  LUMENO_RETURN_IF_ERROR(
      Text("pharmacyLicenseNumber", c.pharmacy_license_number, &next.pharmacy_license_number));
  LUMENO_RETURN_IF_ERROR(Text("pharmacyLicenseExpiryDate", c.pharmacy_license_expiry_date,
                              &next.pharmacy_license_expiry_date));
  if (next.pharmacy_license_expiry_date && c.pharmacy_license_expiry_date.given &&
      !IsDate(*next.pharmacy_license_expiry_date)) {
    return ValidationError("pharmacyLicenseExpiryDate must be a date (YYYY-MM-DD)");
  }
  LUMENO_RETURN_IF_ERROR(
      Text("pharmacistInCharge", c.pharmacist_in_charge, &next.pharmacist_in_charge));
  LUMENO_RETURN_IF_ERROR(Text("pharmacistLicenseNumber", c.pharmacist_license_number,
                              &next.pharmacist_license_number));
  Bool(c.is_tax_inclusive, &next.is_tax_inclusive);
  Bool(c.multi_currency_enabled, &next.multi_currency_enabled);
  Bool(c.transaction_sms_enabled, &next.transaction_sms_enabled);
  Bool(c.sms_reminders_enabled, &next.sms_reminders_enabled);
  if (c.expiry_alert_days.given) {
    // A given null restores 90 days rather than clearing the field; 1 and 365 are accepted, 0 and
    // 366 refused.
    const int64_t days = c.expiry_alert_days.value.value_or(90);
    if (days < 1 || days > 365) return ValidationError("expiryAlertDays must be from 1 to 365");
    next.expiry_alert_days = days;
  }
  // Skipping the group when it was not given also skips its checks on the stored paper size and
  // colours.
  if (c.invoice_settings_given) {
    LUMENO_RETURN_IF_ERROR(ApplyInvoiceSettings(c.invoice_settings, &next.invoice_settings));
  }
  *company = std::move(next);
  return Status::Ok();
}

}  // namespace lumeno::domain
