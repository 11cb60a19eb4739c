/*
 * Checks a pushed payload against the contract's field tables and builds the complete record from
 * it. The tables are turned once, on first use, into a map of entities with parsed fallbacks,
 * which later lookups share and never change. CompleteRecord finds the entity, sets the id and
 * times, then runs Complete over the fields and over each line. Complete hands each field to
 * CheckField and copies only declared fields, which is how unknown keys drop out. The pharmacy
 * fields of an item are held apart, so a caller has to complete or keep them in a separate step.
 */
#include "sync/entities.h"

#include <algorithm>
#include <map>
#include <span>
#include <vector>

#include "domain/validation.h"
#include "sync/entity_contract.h"

namespace lumeno::sync {
namespace {

using domain::Permission;
using nlohmann::json;

using contract::FieldKind;

// A field of the contract, ready for checking: its fallback parsed once.
struct Field {
  std::string name;
  FieldKind kind;
  bool required;
  json fallback;  // the value of an absent field
  // Allowed values, as a view into the contract's table rather than a copy; when empty, no list is
  // checked.
  std::span<const std::string_view> one_of;
  bool may_be_blank;
};

struct Entity {
  std::vector<Field> fields;     // checked for every record
  std::vector<Field> pharmacy;   // the item's pharmacy details, checked when carried
  std::string lines;             // the wire name of the lines, or empty
  const Entity* line = nullptr;  // the lines' own fields
};

// Counted in bytes, so text outside ASCII reaches the limit with fewer characters.
constexpr std::size_t kMaxText = 100000;
constexpr std::string_view kPharmacyGroup = "pharmacy";

// An empty fallback becomes JSON null without parsing, because json::parse throws on empty text.
Field Ready(const contract::ContractField& declared) {
  return {std::string(declared.name),
          declared.kind,
          declared.required,
          declared.fallback.empty() ? json() : json::parse(declared.fallback),
          declared.one_of,
          declared.may_be_blank};
}

// Every entity of the contract by type, lines included.
const std::map<std::string, Entity, std::less<>>& Entities() {
  static const auto* entities = [] {
    // Never freed, so pointers and references into the map stay good until the process ends.
    auto* all = new std::map<std::string, Entity, std::less<>>();
    for (const auto& declared : contract::kEntities) {
      Entity& entity = (*all)[std::string(declared.type)];
      for (const auto& field : declared.fields) {
        (field.group == kPharmacyGroup ? entity.pharmacy : entity.fields).push_back(Ready(field));
      }
      entity.lines = std::string(declared.lines);
    }
    // A second pass, because an entity may name a line type declared after it. std::map keeps its
    // nodes in place, so the stored addresses hold. at() throws if the contract names a line type
    // it does not declare.
    for (const auto& declared : contract::kEntities) {
      if (!declared.lines_type.empty()) {
        all->at(std::string(declared.type)).line = &all->at(std::string(declared.lines_type));
      }
    }
    return all;
  }();
  return *entities;
}

// The entity that devices change on their own, or none (lines travel inside their entity).
const Entity* FindEntity(std::string_view type) {
  for (const auto& declared : contract::kEntities) {
    if (declared.type == type && !declared.is_line) return &Entities().find(type)->second;
  }
  return nullptr;
}

const std::vector<Field>& PharmacyFields() { return Entities().find("item")->second.pharmacy; }

// The value of one field, or the reason it is refused. `where` prefixes the field's name.
StatusOr<json> CheckField(const Field& f, const json* value, const std::string& where) {
  const std::string name = where + f.name;
  // Absent and null are treated alike. The fallback is returned as it stands, without the checks
  // below.
  if (value == nullptr || value->is_null()) {
    if (f.required) return ValidationError(name + " is required");
    return f.fallback;
  }
  const json& v = *value;
  switch (f.kind) {
    case FieldKind::kText:
    case FieldKind::kDate:
    case FieldKind::kTime: {
      if (!v.is_string()) return ValidationError(name + " must be text");
      const auto& s = v.get_ref<const std::string&>();
      if (s.size() > kMaxText || !domain::IsCleanText(s)) {
        return ValidationError(name + " is not acceptable text");
      }
      // Required text that trims to nothing counts as missing, unless the contract lets it be
      // blank.
      if (f.required && f.kind == FieldKind::kText && !f.may_be_blank && domain::Trim(s).empty()) {
        return ValidationError(name + " is required");
      }
      if (f.kind == FieldKind::kDate && !domain::IsDate(s)) {
        return ValidationError(name + " must be a date (YYYY-MM-DD)");
      }
      // At least one character must follow the ten of the date, so "2024-05-01" alone is refused
      // as a time.
      if (f.kind == FieldKind::kTime && (s.size() < 11 || !domain::IsDate(s.substr(0, 10)))) {
        return ValidationError(name + " must be an ISO 8601 time");
      }
      if (!f.one_of.empty()) {
        bool known = false;
        for (std::string_view option : f.one_of) known = known || s == option;
        if (!known) return ValidationError(name + " has an unknown value \"" + s + "\"");
      }
      return v;
    }
    case FieldKind::kBool:
      if (v.is_boolean()) return v;
      // The numbers 0 and 1 are stored as false and true, so records hold real booleans; 2 and 1.0
      // are refused.
      if (v.is_number_integer() && (v == 0 || v == 1)) return json(v == 1);
      return ValidationError(name + " must be true or false");
    case FieldKind::kReal:
      if (!v.is_number()) return ValidationError(name + " must be a number");
      return v;
    case FieldKind::kInt:
    case FieldKind::kCount:
    case FieldKind::kMoney:
    case FieldKind::kSignedMoney:
    case FieldKind::kPositiveMoney: {
      if (!v.is_number_integer()) return ValidationError(name + " must be a whole number");
      // The library keeps parsed non-negative integers as unsigned, and one above INT64_MAX would
      // turn negative in the conversion below. 9223372036854775807 passes, 9223372036854775808 is
      // refused.
      if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        return ValidationError(name + " is too large");
      }
      const int64_t n = v.get<int64_t>();
      // kInt and kSignedMoney have no sign check: -5 passes for them, while kCount and kMoney
      // start at 0 and kPositiveMoney at 1.
      if ((f.kind == FieldKind::kCount || f.kind == FieldKind::kMoney) && n < 0) {
        return ValidationError(name + " must not be negative");
      }
      if (f.kind == FieldKind::kPositiveMoney && n <= 0) {
        return ValidationError(name + " must be greater than zero");
      }
      return json(n);
    }
  }
  return ValidationError(name + " is not acceptable");
}

// Goes through the fields in contract order and returns the first error, so a partly filled record
// never leaves here.
StatusOr<json> Complete(const std::vector<Field>& fields, const json& payload,
                        const std::string& where) {
  if (!payload.is_object()) return ValidationError(where + "payload must be an object");
  json out = json::object();
  for (const auto& f : fields) {
    auto it = payload.find(f.name);
    auto value = CheckField(f, it == payload.end() ? nullptr : &*it, where);
    if (!value.ok()) return value.status();
    out[f.name] = std::move(value).value();
  }
  return out;
}

}  // namespace

std::optional<Operation> ParseOperation(std::string_view text) {
  if (text == "create") return Operation::kCreate;
  if (text == "update") return Operation::kUpdate;
  if (text == "delete") return Operation::kDelete;
  return std::nullopt;
}

bool IsEntityType(std::string_view entity_type) { return FindEntity(entity_type) != nullptr; }

// No value means the type is not in the table; KindRules then asks for no key of its own.
std::optional<Permission> PermissionFor(std::string_view type, Operation op) {
  struct Keys {
    const char* type;
    Permission create, update, remove;
  };
  // Expense categories are part of recording expenses; a payment is changed by recording it
  // again, and a document is removed by voiding it.
  static const Keys kKeys[] = {
      {"party", Permission::kCreateParty, Permission::kEditParty, Permission::kDeleteParty},
      {"item", Permission::kCreateItem, Permission::kEditItem, Permission::kDeleteItem},
      {"account", Permission::kCreateAccount, Permission::kEditAccount, Permission::kDeleteAccount},
      {"expense_category", Permission::kCreateExpense, Permission::kEditExpense,
       Permission::kDeleteExpense},
      {"expense", Permission::kCreateExpense, Permission::kEditExpense, Permission::kDeleteExpense},
      {"invoice", Permission::kCreateInvoice, Permission::kEditInvoice, Permission::kVoidInvoice},
      {"payment", Permission::kRecordPayment, Permission::kRecordPayment,
       Permission::kDeletePayment},
  };
  for (const auto& k : kKeys) {
    if (type != k.type) continue;
    switch (op) {
      case Operation::kCreate:
        return k.create;
      case Operation::kUpdate:
        return k.update;
      case Operation::kDelete:
        return k.remove;
    }
  }
  return std::nullopt;
}

bool IsPharmacyField(std::string_view name) {
  return std::any_of(PharmacyFields().begin(), PharmacyFields().end(),
                     [name](const Field& f) { return name == f.name; });
}

// One pharmacy key is enough, even with a null value.
bool CarriesPharmacyFields(const json& payload) {
  return payload.is_object() &&
         std::any_of(payload.items().begin(), payload.items().end(),
                     [](const auto& kv) { return IsPharmacyField(kv.key()); });
}

// Overwrites each pharmacy field of the record. A stored null stays null; the fallback is used
// only where the stored record lacks the key.
void KeepPharmacyFields(const json& stored, json& record) {
  for (const auto& f : PharmacyFields()) {
    auto it = stored.find(f.name);
    record[f.name] = it == stored.end() ? f.fallback : *it;
  }
}

// Fills absent times with `stamp`.
void Stamp(json& object, const json& created, const json& updated) {
  if (!object.contains("createdAt") || object["createdAt"].is_null()) object["createdAt"] = created;
  if (!object.contains("updatedAt") || object["updatedAt"].is_null()) object["updatedAt"] = updated;
}

StatusOr<json> CompleteRecord(std::string_view entity_type, const std::string& id,
                              const json& payload, const std::string& stamp) {
  const Entity* entity = FindEntity(entity_type);
  if (entity == nullptr) return ValidationError("Unknown entity type");
  if (!payload.is_object()) return ValidationError("payload must be an object");
  json given = payload;
  // The payload may omit its id or send null, but a different id is refused rather than silently
  // replaced.
  if (auto it = given.find("id"); it != given.end() && !it->is_null() && *it != id) {
    return ValidationError("payload id does not match entityId");
  }
  // The id and times go in before the field check, which would otherwise see them as absent and
  // refuse them or use their fallbacks.
  given["id"] = id;
  Stamp(given, stamp, stamp);
  auto record = Complete(entity->fields, given, "");
  if (!record.ok() || entity->line == nullptr) return record;

  // A document's lines: each one names its document.
  const std::string& key = entity->lines;
  // Lines are read from the payload, since the completed record has only declared fields. Absent
  // or null lines become an empty list, so the key is present for every entity that has lines.
  json lines = json::array();
  auto it = payload.find(key);
  if (it != payload.end() && !it->is_null()) {
    if (!it->is_array()) return ValidationError(key + " must be a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
      json line = (*it)[i];
      if (!line.is_object()) return ValidationError(key + " must hold objects");
      line["invoiceId"] = id;
      // Uses the record's completed times, not `stamp`: if the record brought its own createdAt, a
      // line without one gets that same value.
      Stamp(line, (*record)["createdAt"], (*record)["updatedAt"]);
      // The prefix tells which line failed, counting from 0, so an error in the second line names
      // index [1].
      auto checked = Complete(entity->line->fields, line, key + "[" + std::to_string(i) + "].");
      if (!checked.ok()) return checked.status();
      lines.push_back(std::move(checked).value());
    }
  }
  (*record)[key] = std::move(lines);
  return record;
}

StatusOr<json> CompletePharmacyFields(const json& payload) {
  return Complete(PharmacyFields(), payload, "");
}

}  // namespace lumeno::sync
