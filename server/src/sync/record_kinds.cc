#include "sync/record_kinds.h"

namespace lumeno::sync {
namespace {

using domain::Permission;
using Op = storage::RecordCondition::Op;

std::vector<RecordKind> MakeKinds() {
  std::vector<RecordKind> kinds;

  RecordKind party;
  party.word = "parties";
  party.entity_type = "party";
  party.filters = {{"type", "type"}};
  party.search_fields = {"name", "phone"};
  party.order = {{"name"}};
  party.writable = {"name",
                    "type",
                    "phone",
                    "email",
                    "tin",
                    "address",
                    "city",
                    "region",
                    "creditLimitPesewas",
                    "openingBalancePesewas",
                    "groupId",
                    "notes"};
  party.create_only = {"openingBalancePesewas"};
  party.view = Permission::kViewParties;
  kinds.push_back(party);

  RecordKind item;
  item.word = "items";
  item.entity_type = "item";
  item.filters = {{"type", "type"}};
  item.search_fields = {"name", "sku", "barcode"};
  item.order = {{"name"}};
  item.low_stock_filter = true;
  item.writable = {"name",
                   "type",
                   "description",
                   "hsCode",
                   "sku",
                   "barcode",
                   "categoryId",
                   "salePricePesewas",
                   "purchasePricePesewas",
                   "taxRate",
                   "trackInventory",
                   "lowStockThreshold",
                   "openingStock",
                   "imageUrl",
                   "drugSchedule",
                   "genericName",
                   "manufacturer",
                   "dosageForm",
                   "strength",
                   "requiresPrescription",
                   "nhiaCode",
                   "storageCondition"};
  item.create_only = {"openingStock"};
  item.view = Permission::kViewItems;
  kinds.push_back(item);

  RecordKind document;
  document.word = "invoices";
  document.entity_type = "invoice";
  document.filters = {{"documentType", "documentType"},
                      {"status", "status"},
                      {"partyId", "partyId"},
                      {"fromDate", "invoiceDate", Op::kAtLeast},
                      {"toDate", "invoiceDate", Op::kAtMost}};
  document.joins = {{"party", "party", "partyId"}};
  document.search_fields = {"invoiceNumber", "party.name"};
  document.order = {{"invoiceDate", true}, {"createdAt", true}};
  document.extras = {{"party.name", "partyName"}};
  document.view = Permission::kViewInvoices;
  kinds.push_back(document);

  RecordKind payment;
  payment.word = "payments";
  payment.entity_type = "payment";
  payment.filters = {{"direction", "direction"},
                     {"fromDate", "paymentDate", Op::kAtLeast},
                     {"toDate", "paymentDate", Op::kAtMost}};
  payment.joins = {{"party", "party", "partyId"},
                   {"document", "invoice", "invoiceId"},
                   {"account", "account", "accountId"}};
  payment.search_fields = {"party.name", "referenceNumber", "document.invoiceNumber"};
  payment.order = {{"paymentDate", true}, {"createdAt", true}};
  payment.extras = {{"party.name", "partyName"},
                    {"document.invoiceNumber", "invoiceNumber"},
                    {"account.name", "accountName"}};
  payment.view = Permission::kViewPayments;
  kinds.push_back(payment);

  RecordKind account;
  account.word = "accounts";
  account.entity_type = "account";
  account.order = {{"name"}};
  account.paged = false;
  account.writable = {"name",      "type",        "accountNumber", "openingBalancePesewas",
                      "isDefault", "currencyCode"};
  account.create_only = {"openingBalancePesewas", "currencyCode"};
  account.view = Permission::kViewAccounts;
  kinds.push_back(account);
  return kinds;
}

const std::vector<RecordKind>& Kinds() {
  static const auto* kinds = new std::vector<RecordKind>(MakeKinds());
  return *kinds;
}

}  // namespace

const RecordKind* FindRecordKind(std::string_view word) {
  for (const auto& k : Kinds()) {
    if (k.word == word) return &k;
  }
  return nullptr;
}

}  // namespace lumeno::sync
