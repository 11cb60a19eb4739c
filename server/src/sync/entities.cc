#include "sync/entities.h"

#include <algorithm>
#include <vector>

#include "domain/validation.h"

namespace lumeno::sync {
namespace {

using domain::Permission;
using nlohmann::json;

enum class Kind {
  kText,
  kDate,           // "YYYY-MM-DD"
  kTime,           // ISO 8601, starting with a date
  kInt,            // any integer
  kCount,          // integer >= 0
  kMoney,          // pesewas or minor units >= 0
  kSignedMoney,    // pesewas, either sign
  kPositiveMoney,  // pesewas > 0
  kReal,           // any number
  kBool,
};

struct Field {
  const char* name;
  Kind kind;
  bool required = false;
  json fallback = nullptr;  // the value of an absent field
  std::vector<const char*> one_of = {};
};

constexpr std::size_t kMaxText = 100000;

const std::vector<const char*> kPaymentMethods = {"Cash", "MobileMoney", "BankTransfer", "Cheque",
                                                  "Card"};
const std::vector<const char*> kTaxCategories = {"Standard", "ZeroRated", "Exempt"};

Field Required(const char* name, Kind kind, std::vector<const char*> one_of = {}) {
  return {name, kind, true, nullptr, std::move(one_of)};
}
Field Optional(const char* name, Kind kind) { return {name, kind}; }
Field Defaulted(const char* name, Kind kind, json fallback, std::vector<const char*> one_of = {}) {
  return {name, kind, false, std::move(fallback), std::move(one_of)};
}

std::vector<Field> Stamped(std::vector<Field> fields) {
  fields.insert(fields.begin(), Required("id", Kind::kText));
  fields.push_back(Required("createdAt", Kind::kTime));
  fields.push_back(Required("updatedAt", Kind::kTime));
  return fields;
}

const std::vector<Field>& PartyFields() {
  static const auto* f = new std::vector<Field>(Stamped({
      Required("name", Kind::kText),
      Required("type", Kind::kText, {"Customer", "Vendor", "Both"}),
      Optional("phone", Kind::kText),
      Optional("email", Kind::kText),
      Optional("tin", Kind::kText),
      Optional("address", Kind::kText),
      Optional("city", Kind::kText),
      Optional("region", Kind::kText),
      Optional("creditLimitPesewas", Kind::kMoney),
      Defaulted("openingBalancePesewas", Kind::kMoney, 0),
      Optional("groupId", Kind::kText),
      Optional("notes", Kind::kText),
  }));
  return *f;
}

const std::vector<Field>& ItemFields() {
  static const auto* f = new std::vector<Field>(Stamped({
      Required("name", Kind::kText),
      Required("type", Kind::kText, {"Product", "Service"}),
      Optional("description", Kind::kText),
      Optional("hsCode", Kind::kText),
      Optional("sku", Kind::kText),
      Optional("barcode", Kind::kText),
      Optional("categoryId", Kind::kText),
      Required("salePricePesewas", Kind::kMoney),
      Optional("purchasePricePesewas", Kind::kMoney),
      Defaulted("taxRate", Kind::kText, "Standard", kTaxCategories),
      Defaulted("trackInventory", Kind::kBool, true),
      Optional("lowStockThreshold", Kind::kCount),
      Defaulted("openingStock", Kind::kInt, 0),
      Optional("imageUrl", Kind::kText),
      Optional("primaryUnitId", Kind::kText),
      Defaulted("trackBatches", Kind::kBool, false),
      Defaulted("trackSerialNumbers", Kind::kBool, false),
  }));
  return *f;
}

// Carried by items of pharmacy companies. They travel as a whole: a payload holds all of them or
// none (a device whose local table lacks them), see CompleteRecord.
const std::vector<Field>& PharmacyFields() {
  static const auto* f = new std::vector<Field>({
      Defaulted("drugSchedule", Kind::kText, "None",
                {"None", "OTC", "PrescriptionOnly", "Controlled"}),
      Optional("genericName", Kind::kText),
      Optional("manufacturer", Kind::kText),
      {"dosageForm",
       Kind::kText,
       false,
       nullptr,
       {"Tablet", "Capsule", "Syrup", "Injection", "Cream", "Ointment", "Drops", "Inhaler",
        "Suppository", "Powder", "Suspension", "Other"}},
      Optional("strength", Kind::kText),
      Defaulted("requiresPrescription", Kind::kBool, false),
      Optional("nhiaCode", Kind::kText),
      {"storageCondition",
       Kind::kText,
       false,
       nullptr,
       {"RoomTemperature", "Refrigerated", "Frozen", "ControlledRoom"}},
  });
  return *f;
}

const std::vector<Field>& DocumentFields() {
  static const auto* f = new std::vector<Field>(Stamped({
      Required("documentType", Kind::kText,
               {"SaleInvoice", "Estimate", "SaleOrder", "DeliveryChallan", "CreditNote",
                "PurchaseBill", "PurchaseOrder", "DebitNote"}),
      Required("invoiceNumber", Kind::kText),
      Required("partyId", Kind::kText),
      Required("invoiceDate", Kind::kDate),
      Optional("dueDate", Kind::kDate),
      Optional("validUntilDate", Kind::kDate),
      Optional("referenceNumber", Kind::kText),
      Optional("convertedFromId", Kind::kText),
      Optional("rejectionReason", Kind::kText),
      Optional("voidedAt", Kind::kTime),  // set by the service when the document becomes "Void"
      Defaulted("subtotalPesewas", Kind::kMoney, 0),
      Defaulted("discountPesewas", Kind::kMoney, 0),
      Defaulted("vatPesewas", Kind::kMoney, 0),
      Defaulted("nhilPesewas", Kind::kMoney, 0),
      Defaulted("getfundPesewas", Kind::kMoney, 0),
      Defaulted("covidLevyPesewas", Kind::kMoney, 0),
      Defaulted("totalPesewas", Kind::kMoney, 0),
      Defaulted("paidPesewas", Kind::kMoney, 0),
      Defaulted("balancePesewas", Kind::kMoney, 0),
      Defaulted("isTaxInclusive", Kind::kBool, false),
      Defaulted("vatRateUsed", Kind::kReal, 0),
      Defaulted("nhilRateUsed", Kind::kReal, 0),
      Defaulted("getfundRateUsed", Kind::kReal, 0),
      Defaulted("covidLevyRateUsed", Kind::kReal, 0),
      Defaulted("status", Kind::kText, "Draft",
                {"Draft", "Sent", "Paid", "PartiallyPaid", "Overdue", "Cancelled", "Void",
                 "Accepted", "Rejected", "Expired", "Converted"}),
      Optional("paymentMethod", Kind::kText),
      Optional("notes", Kind::kText),
      Optional("termsAndConditions", Kind::kText),
      Required("createdByUserId", Kind::kText),
      Optional("currencyCode", Kind::kText),
      Optional("exchangeRate", Kind::kReal),
      Optional("foreignSubtotalMinorUnits", Kind::kMoney),
      Optional("foreignTotalMinorUnits", Kind::kMoney),
      Optional("foreignPaidMinorUnits", Kind::kMoney),
      Optional("foreignBalanceMinorUnits", Kind::kMoney),
      Defaulted("requiresFulfillment", Kind::kBool, false),
      Defaulted("fulfillmentStatus", Kind::kText, "Unfulfilled",
                {"Unfulfilled", "PartiallyFulfilled", "Fulfilled"}),
  }));
  return *f;
}

const std::vector<Field>& LineFields() {
  static const auto* f = new std::vector<Field>(Stamped({
      Required("invoiceId", Kind::kText),
      Optional("itemId", Kind::kText),
      Required("description", Kind::kText),
      Required("quantity", Kind::kReal),
      Required("unitPricePesewas", Kind::kMoney),
      Defaulted("discountPesewas", Kind::kMoney, 0),
      Defaulted("taxRate", Kind::kText, "Standard", kTaxCategories),
      Defaulted("vatPesewas", Kind::kMoney, 0),
      Defaulted("nhilPesewas", Kind::kMoney, 0),
      Defaulted("getfundPesewas", Kind::kMoney, 0),
      Defaulted("covidLevyPesewas", Kind::kMoney, 0),
      Defaulted("totalPesewas", Kind::kMoney, 0),
      Defaulted("sortOrder", Kind::kInt, 0),
      Optional("unitOfMeasureId", Kind::kText),
      Optional("foreignUnitPriceMinorUnits", Kind::kMoney),
      Optional("foreignTotalMinorUnits", Kind::kMoney),
      Defaulted("quantityFulfilled", Kind::kReal, 0),
  }));
  return *f;
}

const std::vector<Field>& PaymentFields() {
  static const auto* f = new std::vector<Field>(Stamped({
      Required("direction", Kind::kText, {"In", "Out"}),
      Required("partyId", Kind::kText),
      Optional("invoiceId", Kind::kText),
      Required("accountId", Kind::kText),
      Required("amountPesewas", Kind::kPositiveMoney),
      Required("paymentDate", Kind::kDate),
      Required("paymentMethod", Kind::kText, kPaymentMethods),
      Optional("referenceNumber", Kind::kText),
      Optional("notes", Kind::kText),
      Required("createdByUserId", Kind::kText),
      Optional("currencyCode", Kind::kText),
      Optional("exchangeRate", Kind::kReal),
      Optional("foreignAmountMinorUnits", Kind::kMoney),
      Optional("exchangeGainLossPesewas", Kind::kSignedMoney),
  }));
  return *f;
}

const std::vector<Field>& AccountFields() {
  static const auto* f = new std::vector<Field>(Stamped({
      Required("type", Kind::kText, {"Cash", "Bank", "MobileMoney", "Wallet"}),
      Required("name", Kind::kText),
      Optional("accountNumber", Kind::kText),
      Defaulted("openingBalancePesewas", Kind::kSignedMoney, 0),
      Defaulted("isDefault", Kind::kBool, false),
      Optional("currencyCode", Kind::kText),
  }));
  return *f;
}

const std::vector<Field>& CategoryFields() {
  static const auto* f = new std::vector<Field>(Stamped({Required("name", Kind::kText)}));
  return *f;
}

const std::vector<Field>& ExpenseFields() {
  static const auto* f = new std::vector<Field>(Stamped({
      Required("categoryId", Kind::kText),
      Optional("partyId", Kind::kText),
      Required("accountId", Kind::kText),
      Required("amountPesewas", Kind::kMoney),
      Defaulted("vatPesewas", Kind::kMoney, 0),
      Required("expenseDate", Kind::kDate),
      Required("paymentMethod", Kind::kText, kPaymentMethods),
      Optional("referenceNumber", Kind::kText),
      Optional("description", Kind::kText),
      Required("createdByUserId", Kind::kText),
      // Kept by the service only; devices hold the GHS amount.
      Optional("currencyCode", Kind::kText),
      Optional("exchangeRate", Kind::kReal),
      Optional("foreignAmountMinorUnits", Kind::kMoney),
  }));
  return *f;
}

const std::vector<Field>* FieldsOf(std::string_view type) {
  if (type == "party") return &PartyFields();
  if (type == "item") return &ItemFields();
  if (type == "account") return &AccountFields();
  if (type == "expense_category") return &CategoryFields();
  if (type == "invoice") return &DocumentFields();
  if (type == "expense") return &ExpenseFields();
  if (type == "payment") return &PaymentFields();
  return nullptr;
}

// The value of one field, or the reason it is refused. `where` prefixes the field's name.
StatusOr<json> CheckField(const Field& f, const json* value, const std::string& where) {
  const std::string name = where + f.name;
  if (value == nullptr || value->is_null()) {
    if (f.required) return ValidationError(name + " is required");
    return f.fallback;
  }
  const json& v = *value;
  switch (f.kind) {
    case Kind::kText:
    case Kind::kDate:
    case Kind::kTime: {
      if (!v.is_string()) return ValidationError(name + " must be text");
      const auto& s = v.get_ref<const std::string&>();
      if (s.size() > kMaxText || !domain::IsCleanText(s)) {
        return ValidationError(name + " is not acceptable text");
      }
      if (f.required && f.kind == Kind::kText && domain::Trim(s).empty() &&
          std::string_view(f.name) != "createdByUserId") {
        return ValidationError(name + " is required");
      }
      if (f.kind == Kind::kDate && !domain::IsDate(s)) {
        return ValidationError(name + " must be a date (YYYY-MM-DD)");
      }
      if (f.kind == Kind::kTime && (s.size() < 11 || !domain::IsDate(s.substr(0, 10)))) {
        return ValidationError(name + " must be an ISO 8601 time");
      }
      if (!f.one_of.empty()) {
        bool known = false;
        for (const char* option : f.one_of) known = known || s == option;
        if (!known) return ValidationError(name + " has an unknown value \"" + s + "\"");
      }
      return v;
    }
    case Kind::kBool:
      if (v.is_boolean()) return v;
      if (v.is_number_integer() && (v == 0 || v == 1)) return json(v == 1);
      return ValidationError(name + " must be true or false");
    case Kind::kReal:
      if (!v.is_number()) return ValidationError(name + " must be a number");
      return v;
    case Kind::kInt:
    case Kind::kCount:
    case Kind::kMoney:
    case Kind::kSignedMoney:
    case Kind::kPositiveMoney: {
      if (!v.is_number_integer()) return ValidationError(name + " must be a whole number");
      if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        return ValidationError(name + " is too large");
      }
      const int64_t n = v.get<int64_t>();
      if ((f.kind == Kind::kCount || f.kind == Kind::kMoney) && n < 0) {
        return ValidationError(name + " must not be negative");
      }
      if (f.kind == Kind::kPositiveMoney && n <= 0) {
        return ValidationError(name + " must be greater than zero");
      }
      return json(n);
    }
  }
  return ValidationError(name + " is not acceptable");
}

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

bool IsEntityType(std::string_view entity_type) { return FieldsOf(entity_type) != nullptr; }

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

bool CarriesPharmacyFields(const json& payload) {
  return payload.is_object() &&
         std::any_of(payload.items().begin(), payload.items().end(),
                     [](const auto& kv) { return IsPharmacyField(kv.key()); });
}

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
  const auto* fields = FieldsOf(entity_type);
  if (fields == nullptr) return ValidationError("Unknown entity type");
  if (!payload.is_object()) return ValidationError("payload must be an object");
  json given = payload;
  if (auto it = given.find("id"); it != given.end() && !it->is_null() && *it != id) {
    return ValidationError("payload id does not match entityId");
  }
  given["id"] = id;
  Stamp(given, stamp, stamp);
  return Complete(*fields, given, "");
}

StatusOr<json> CompletePharmacyFields(const json& payload) {
  return Complete(PharmacyFields(), payload, "");
}

StatusOr<json> CompleteLines(const json& record, const json& payload) {
  json lines = json::array();
  auto it = payload.find("lineItems");
  if (it != payload.end() && !it->is_null()) {
    if (!it->is_array()) return ValidationError("lineItems must be a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
      json line = (*it)[i];
      if (!line.is_object()) return ValidationError("lineItems must hold objects");
      line["invoiceId"] = record["id"];
      Stamp(line, record["createdAt"], record["updatedAt"]);
      auto checked = Complete(LineFields(), line, "lineItems[" + std::to_string(i) + "].");
      if (!checked.ok()) return checked.status();
      lines.push_back(std::move(checked).value());
    }
  }
  return lines;
}

}  // namespace lumeno::sync
