/*
 * Describes, as data, how each kind of record can be listed, searched, filtered and written
 * through the entity endpoints. MakeKinds builds the descriptions once, on the first lookup, and
 * FindRecordKind finds one by its word. Writable fields come from the entity contract, while
 * filters, joins and view permissions are set by hand here.
 */
#include "sync/record_kinds.h"

#include "sync/entity_contract.h"

namespace lumeno::sync {
namespace {

using domain::Permission;
using Op = storage::RecordCondition::Op;

// The fields the contract lets a create set, and of those the ones only a create sets.
void SetWritable(RecordKind& kind) {
  // Matches on entity_type, so that must be set before the call; otherwise nothing matches and
  // both lists stay as they were.
  for (const auto& entity : contract::kEntities) {
    if (entity.type != kind.entity_type) continue;
    for (const auto& field : entity.fields) {
      if (field.write == contract::Write::kNever) continue;
      kind.writable.emplace_back(field.name);
      // A create-only field is in both lists: `writable` alone does not mean that an update may
      // set it.
      if (field.write == contract::Write::kCreate) kind.create_only.emplace_back(field.name);
    }
  }
}

std::vector<RecordKind> MakeKinds() {
  std::vector<RecordKind> kinds;

  RecordKind party;
  party.word = "parties";
  party.entity_type = "party";
  party.filters = {{"type", "type"}};
  party.search_fields = {"name", "phone"};
  party.order = {{"name"}};
  SetWritable(party);
  party.view = Permission::kViewParties;
  kinds.push_back(party);

  RecordKind item;
  item.word = "items";
  item.entity_type = "item";
  item.filters = {{"type", "type"}};
  item.search_fields = {"name", "sku", "barcode"};
  item.order = {{"name"}};
  item.low_stock_filter = true;
  SetWritable(item);
  item.view = Permission::kViewItems;
  kinds.push_back(item);

  RecordKind document;
  document.word = "invoices";
  document.entity_type = "invoice";
  // fromDate and toDate both test invoiceDate, so together they bound a range.
  document.filters = {{"documentType", "documentType"},
                      {"status", "status"},
                      {"partyId", "partyId"},
                      {"fromDate", "invoiceDate", Op::kAtLeast},
                      {"toDate", "invoiceDate", Op::kAtMost}};
  // The first name is the prefix used by search_fields and extras, as in "party.name".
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
  // Here the prefix and the entity type differ: "document" refers to the invoice record that
  // invoiceId points to.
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
  // Parties, items and accounts get writable fields this way; invoices and payments do not.
  SetWritable(account);
  account.view = Permission::kViewAccounts;
  kinds.push_back(account);
  return kinds;
}

const std::vector<RecordKind>& Kinds() {
  // Never freed or changed after it is built, so the pointers FindRecordKind gives out stay valid.
  static const auto* kinds = new std::vector<RecordKind>(MakeKinds());
  return *kinds;
}

}  // namespace

// Needs an exact match of the plural word, "parties" and not "party", and returns null for an
// unknown one, which the caller has to check.
const RecordKind* FindRecordKind(std::string_view word) {
  for (const auto& k : Kinds()) {
    if (k.word == word) return &k;
  }
  return nullptr;
}

}  // namespace lumeno::sync
