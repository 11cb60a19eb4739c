// SqlStore: companies, members, custom roles, number series and the activity log.

#include <sstream>

#include "storage/queries.h"
#include "storage/sql_store_internal.h"

namespace lumeno::storage {
namespace q = queries;
using domain::ActivityEntry;
using domain::Company;
using domain::Membership;

namespace {

// In the order of the company columns in queries.h.
SqlParams CompanyParams(const Company& c) {
  const auto& s = c.invoice_settings;
  // The list holds 38 values, and position is all that ties a value to its column: created_at is
  // $37 and updated_at $38. Inserting a value in the middle shifts each later placeholder in the
  // insert and update statements and each later index in RowToCompany.
  return {c.id,
          c.name,
          Opt(c.phone),
          Opt(c.email),
          Opt(c.address),
          Opt(c.city),
          Opt(c.region),
          Opt(c.website),
          Opt(c.tin),
          Opt(c.logo_file),
          Opt(c.signature_file),
          c.invoice_template,
          Opt(s.paper_size),
          Opt(s.is_landscape),
          Opt(s.accent_color),
          Opt(s.branded_accent_color),
          Opt(s.show_company_address),
          Opt(s.show_company_phone),
          Opt(s.show_company_email),
          Opt(s.show_company_tin),
          Opt(s.show_company_website),
          Opt(s.show_signature),
          Opt(s.footer_text),
          c.tax_scheme,
          Flag(c.is_tax_inclusive),
          Flag(c.multi_currency_enabled),
          Flag(c.transaction_sms_enabled),
          Flag(c.sms_reminders_enabled),
          Opt(c.default_reminder_schedule_id),
          Opt(c.sms_sender_id),
          c.business_type,
          Opt(c.pharmacy_license_number),
          Opt(c.pharmacy_license_expiry_date),
          Opt(c.pharmacist_in_charge),
          Opt(c.pharmacist_license_number),
          c.expiry_alert_days,
          Ms(c.created_at),
          Ms(c.updated_at)};
}

// The reading side of CompanyParams, column for column.
Company RowToCompany(const SqlRow& r) {
  Company c;
  // One running index replaces fixed numbers, so the order of the statements below is the column
  // order and must not be rearranged. For example, id and name take 0 and 1, the nine optional
  // texts take 2 to 10, and the template is read at 11, which is $12 in CompanyParams.
  std::size_t i = 0;
  c.id = r.Text(i++);
  c.name = r.Text(i++);
  for (auto* f : {&c.phone, &c.email, &c.address, &c.city, &c.region, &c.website, &c.tin,
                  &c.logo_file, &c.signature_file}) {
    *f = r.OptText(i++);
  }
  c.invoice_template = r.Text(i++);
  auto& s = c.invoice_settings;
  s.paper_size = r.OptText(i++);
  s.is_landscape = r.OptBool(i++);
  s.accent_color = r.OptText(i++);
  s.branded_accent_color = r.OptText(i++);
  // These flags stay optional: "not set" is stored as null and comes back as such, distinct from
  // false.
  for (auto* f : {&s.show_company_address, &s.show_company_phone, &s.show_company_email,
                  &s.show_company_tin, &s.show_company_website, &s.show_signature}) {
    *f = r.OptBool(i++);
  }
  s.footer_text = r.OptText(i++);
  c.tax_scheme = r.Text(i++);
  c.is_tax_inclusive = r.Bool(i++);
  c.multi_currency_enabled = r.Bool(i++);
  c.transaction_sms_enabled = r.Bool(i++);
  c.sms_reminders_enabled = r.Bool(i++);
  c.default_reminder_schedule_id = r.OptText(i++);
  c.sms_sender_id = r.OptText(i++);
  c.business_type = r.Text(i++);
  for (auto* f : {&c.pharmacy_license_number, &c.pharmacy_license_expiry_date,
                  &c.pharmacist_in_charge, &c.pharmacist_license_number}) {
    *f = r.OptText(i++);
  }
  c.expiry_alert_days = r.Int(i++);
  c.created_at = TimeAt(r, i++);
  c.updated_at = TimeAt(r, i++);
  return c;
}

Membership RowToMembership(const SqlRow& r) {
  Membership m;
  m.company_id = r.Text(0);
  m.company_name = r.Text(1);
  m.user_id = r.Text(2);
  // A role name that ParseRole does not know reads as a custom role instead of failing the whole
  // query. Its permissions then come only from column 5, so without a custom role it gets none
  // here.
  m.role = domain::ParseRole(r.Text(3)).value_or(domain::Role::kCustom);
  m.custom_role_id = r.OptText(4);
  // All three conditions are needed: a built-in role that still carries a custom role id takes no
  // permissions from it, and a null column 5 leaves the list at its default.
  if (m.role == domain::Role::kCustom && m.custom_role_id && !r.IsNull(5)) {
    m.custom_permissions = SplitKeys(r.Text(5));
  }
  m.is_active = r.Bool(6);
  m.joined_at = TimeAt(r, 7);
  return m;
}

}  // namespace

// Drops empty parts: "a,,b" gives a and b, and an empty text gives an empty list, not a list with
// one empty key.
std::vector<std::string> SplitKeys(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string key;
  while (std::getline(ss, key, ',')) {
    if (!key.empty()) out.push_back(key);
  }
  return out;
}

// SplitKeys undoes this only for keys that are not empty and contain no comma; a key "x,y" would
// come back as two keys.
std::string JoinKeys(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) {
    if (!out.empty()) out += ',';
    out += k;
  }
  return out;
}

// Takes an open connection instead of calling With, so the entry joins the caller's transaction
// and is stored or rolled back with the change it describes.
void InsertActivity(SqlConnection& c, const ActivityEntry& a) {
  c.Execute(q::kInsertActivity,
            {a.id, a.company_id, Opt(a.user_id), a.action, Opt(a.details), Ms(a.created_at)});
}

Status SqlStore::CreateCompany(const Company& company, const std::string& owner_user_id,
                               const std::vector<domain::NumberSeries>& series,
                               const std::vector<domain::TaxRate>& tax_rates,
                               const ActivityEntry& activity) {
  return WithStatus("create company", [&](SqlConnection& c) {
    // The company goes in before the rows that belong to it, and all of them share one
    // transaction: a failure at any step leaves no company without its owner, number series or tax
    // rates.
    InTransaction(c, [&] {
      c.Execute(q::kInsertCompany, CompanyParams(company));
      // The owner becomes an active member without a custom role, joined at the company's own
      // creation time.
      c.Execute(q::kInsertMember,
                {company.id, owner_user_id, std::string(domain::RoleName(domain::Role::kOwner)),
                 Null(), Flag(true), Ms(company.created_at)});
      for (const auto& s : series) {
        c.Execute(q::kInsertNumberSeries, {company.id, s.document_type, s.prefix, s.next_number});
      }
      // Tax rates and the activity entry carry their own company id, unlike the series above, so
      // the caller must have filled it with this company's id.
      for (const auto& rate : tax_rates) InsertTaxRate(c, rate);
      InsertActivity(c, activity);
    });
  });
}

StatusOr<std::optional<Company>> SqlStore::FindCompany(const std::string& id) {
  return With<std::optional<Company>>("find company", [&](SqlConnection& c) {
    auto rows = c.Query(q::kFindCompany, {id});
    if (rows.empty()) return std::optional<Company>();
    return std::optional<Company>(RowToCompany(rows.front()));
  });
}

Status SqlStore::UpdateCompany(const Company& company, TimePoint expected_updated_at,
                               const ActivityEntry& activity) {
  auto changed = With<int64_t>("update company", [&](SqlConnection& c) {
    return InTransaction(c, [&] {
      SqlParams params = CompanyParams(company);
      // The expected time follows the 38 company values and so becomes $39. It must stay last, and
      // a new company column moves it.
      params.push_back(Ms(expected_updated_at));
      int64_t n = c.Execute(q::kUpdateCompany, params);
      if (n == 1) {
        InsertActivity(c, activity);
      } else if (c.Query(q::kFindCompany, {company.id}).empty()) {
        n = -1;
      }
      return n;
    });
  });
  // Four outcomes: a database failure keeps its status, 1 is success, -1 is NotFound, and 0 is a
  // conflict. With a stored time of 2000 and an expected time of 1000, the update matches nothing,
  // the lookup finds the company, and the caller gets the conflict and has to read it again.
  if (!changed.ok()) return changed.status();
  if (*changed == 1) return Status::Ok();
  if (*changed < 0) return NotFound("Company not found");
  return Status(ErrorCode::kConflict, "The company was changed at the same time. Try again.");
}

StatusOr<std::vector<Membership>> SqlStore::ListMemberships(const std::string& user_id) {
  return With<std::vector<Membership>>("list memberships", [&](SqlConnection& c) {
    std::vector<Membership> out;
    for (const auto& r : c.Query(q::kListMemberships, {user_id})) {
      // Shares RowToMembership with FindMembership, so both statements must answer the same eight
      // columns.
      out.push_back(RowToMembership(r));
    }
    return out;
  });
}

StatusOr<std::optional<Membership>> SqlStore::FindMembership(const std::string& user_id,
                                                             const std::string& company_id) {
  return With<std::optional<Membership>>("find membership", [&](SqlConnection& c) {
    auto rows = c.Query(q::kFindMembership, {user_id, company_id});
    if (rows.empty()) return std::optional<Membership>();
    return std::optional<Membership>(RowToMembership(rows.front()));
  });
}

Status SqlStore::AddMember(const Membership& m) {
  return WithStatus("add member", [&](SqlConnection& c) {
    // The role is stored by its name, which ParseRole turns back into the enum on reading;
    // renaming a role would make stored rows read as custom.
    c.Execute(q::kInsertMember, {m.company_id, m.user_id, std::string(domain::RoleName(m.role)),
                                 Opt(m.custom_role_id), Flag(m.is_active), Ms(m.joined_at)});
  });
}

Status SqlStore::CreateCustomRole(const domain::CustomRole& r) {
  return WithStatus("create custom role", [&](SqlConnection& c) {
    // Permissions are kept as one comma-separated text, which RowToMembership splits again.
    c.Execute(q::kInsertCustomRole, {r.id, r.company_id, r.name, Opt(r.description),
                                     JoinKeys(r.permissions), Ms(r.created_at)});
  });
}

StatusOr<std::vector<domain::NumberSeries>> SqlStore::ListNumberSeries(
    const std::string& company_id) {
  return With<std::vector<domain::NumberSeries>>("list number series", [&](SqlConnection& c) {
    std::vector<domain::NumberSeries> out;
    for (const auto& r : c.Query(q::kListNumberSeries, {company_id})) {
      out.push_back({r.Text(0), r.Text(1), r.Int(2)});
    }
    return out;
  });
}

Status SqlStore::RecordActivity(const ActivityEntry& entry) {
  // For events that accompany no other write; changes made in a transaction call InsertActivity
  // directly.
  return WithStatus("record activity", [&](SqlConnection& c) { InsertActivity(c, entry); });
}

StatusOr<std::vector<ActivityEntry>> SqlStore::ListActivity(const std::string& company_id,
                                                            TimePoint from, TimePoint to,
                                                            int64_t limit, int64_t offset) {
  return With<std::vector<ActivityEntry>>("list activity", [&](SqlConnection& c) {
    std::vector<ActivityEntry> out;
    // Times are bound in the stored form through Ms, and paging is left to the statement, so the
    // offset counts rows inside the chosen time range.
    for (const auto& r : c.Query(q::kListActivity, {company_id, Ms(from), Ms(to), limit, offset})) {
      // Seven columns come back where InsertActivity binds six, so the positions of the two lists
      // differ.
      out.push_back(
          {r.Text(0), r.Text(1), r.OptText(2), r.Text(3), r.Text(4), r.OptText(5), TimeAt(r, 6)});
    }
    return out;
  });
}

}  // namespace lumeno::storage
