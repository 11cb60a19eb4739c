#pragma once

// The value types the domain and the storage exchange. Plain data: no JSON, no SQL.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "domain/permissions.h"

namespace lumeno::domain {

struct User {
  std::string id;
  std::string phone_number;
  std::string full_name;
  std::optional<std::string> email;
  TimePoint created_at;
  TimePoint updated_at;
};

// A user's place in a company. `custom_permissions` holds the custom role's keys when the member
// has a custom role.
struct Membership {
  std::string company_id;
  std::string company_name;
  std::string user_id;
  Role role = Role::kSalesperson;
  std::optional<std::string> custom_role_id;
  std::optional<std::vector<std::string>> custom_permissions;
  bool is_active = true;
  TimePoint joined_at;

  PermissionSet permissions() const { return PermissionsFor(role, custom_permissions); }
};

struct CustomRole {
  std::string id;
  std::string company_id;
  std::string name;
  std::optional<std::string> description;
  std::vector<std::string> permissions;
  TimePoint created_at;
};

// A row of the team list: a member of the company with their user's name and phone number.
struct TeamMember {
  std::string user_id;
  std::string full_name;
  std::string phone_number;
  Role role = Role::kSalesperson;
  std::optional<std::string> custom_role_id;
  std::optional<std::string> custom_role_name;
  TimePoint joined_at;
  bool is_active = true;
};

// The invoice template settings; every field optional.
struct InvoiceSettings {
  std::optional<std::string> paper_size;
  std::optional<bool> is_landscape;
  std::optional<std::string> accent_color;
  std::optional<std::string> branded_accent_color;
  std::optional<bool> show_company_address;
  std::optional<bool> show_company_phone;
  std::optional<bool> show_company_email;
  std::optional<bool> show_company_tin;
  std::optional<bool> show_company_website;
  std::optional<bool> show_signature;
  std::optional<std::string> footer_text;

  bool empty() const {
    return !paper_size && !is_landscape && !accent_color && !branded_accent_color &&
           !show_company_address && !show_company_phone && !show_company_email &&
           !show_company_tin && !show_company_website && !show_signature && !footer_text;
  }
};

// The company settings record, with the invoice template fields.
struct Company {
  std::string id;
  std::string name;
  std::optional<std::string> phone, email, address, city, region, website, tin;
  std::optional<std::string> logo_file;       // stored file name, served under /api/v1/files/
  std::optional<std::string> signature_file;  // the same
  std::string invoice_template = "Classic";
  InvoiceSettings invoice_settings;
  std::string tax_scheme = "Standard";
  bool is_tax_inclusive = false;
  bool multi_currency_enabled = false;
  bool transaction_sms_enabled = false;
  bool sms_reminders_enabled = false;
  std::optional<std::string> default_reminder_schedule_id;
  std::optional<std::string> sms_sender_id;
  std::string business_type = "General";
  std::optional<std::string> pharmacy_license_number, pharmacy_license_expiry_date,
      pharmacist_in_charge, pharmacist_license_number;
  int64_t expiry_alert_days = 90;
  TimePoint created_at;
  TimePoint updated_at;
};

// One document number series ("SaleInvoice" -> "INV", next 1).
struct NumberSeries {
  std::string document_type;
  std::string prefix;
  int64_t next_number = 1;
};

// One line of the activity log: who did what in which company.
struct ActivityEntry {
  std::string id;
  std::string company_id;
  std::optional<std::string> user_id;
  std::string actor_name;  // filled when read back
  std::string action;      // joined capitalised words: "CompanySettingsUpdated"
  std::optional<std::string> details;
  TimePoint created_at;
};

}  // namespace lumeno::domain
