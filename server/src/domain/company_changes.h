#pragma once

// A change to the company settings record: for each field, whether it was given and its new
// value (an empty optional clears it). Fields not given keep their stored value.

#include <cstdint>
#include <optional>
#include <string>

#include "common/status.h"
#include "domain/records.h"

namespace lumeno::domain {

template <typename T>
struct Change {
  bool given = false;
  std::optional<T> value;

  void Set(std::optional<T> v) {
    given = true;
    value = std::move(v);
  }
};

struct InvoiceSettingsChanges {
  Change<std::string> paper_size, accent_color, branded_accent_color, footer_text;
  Change<bool> is_landscape, show_company_address, show_company_phone, show_company_email,
      show_company_tin, show_company_website, show_signature;
};

struct CompanyChanges {
  Change<std::string> name, phone, email, address, city, region, website, tin;
  Change<std::string> invoice_template, tax_scheme, business_type;
  Change<std::string> default_reminder_schedule_id;
  Change<std::string> pharmacy_license_number, pharmacy_license_expiry_date, pharmacist_in_charge,
      pharmacist_license_number;
  Change<bool> is_tax_inclusive, multi_currency_enabled, transaction_sms_enabled,
      sms_reminders_enabled;
  Change<int64_t> expiry_alert_days;
  bool invoice_settings_given = false;
  InvoiceSettingsChanges invoice_settings;
};

// Applies `changes` to `company` after checking every value; on a failure `company` is unchanged
// and the Status says which field is wrong.
Status ApplyCompanyChanges(const CompanyChanges& changes, Company* company);

}  // namespace lumeno::domain
