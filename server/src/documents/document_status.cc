/*
 * Brings a document's money figures and status in line with the payments held in the same
 * transaction. PaidOf adds the payments up, ApplyPaid turns the sums into paid amounts, balances
 * and a payment status, and ApplyDueStatus then lets the date decide. ReconcileDocument runs them
 * in that order because the due rule reads the paid and balance fields that ApplyPaid has just
 * written.
 */
#include "documents/document_status.h"

#include <optional>

#include "domain/document_rules.h"
#include "domain/money.h"

namespace lumeno::documents {

using nlohmann::json;

Paid PaidOf(storage::SyncTransaction& tx, const std::string& company_id,
            const std::string& document_id) {
  const auto total = tx.PaymentsOf(company_id, document_id);
  Paid paid{total.any, total.paid_pesewas, 0};
  if (!total.any) return paid;
  // The pesewas arrive already summed, but the foreign amounts are read from each payload. A
  // payload that does not parse, or has no integer foreign amount, adds nothing to the foreign
  // sum.
  for (const auto& payload : tx.LivePaymentsOf(company_id, document_id)) {
    const json payment = json::parse(payload, nullptr, false);
    if (payment.is_object() &&
        payment.value("foreignAmountMinorUnits", json()).is_number_integer()) {
      paid.foreign_minor_units += payment["foreignAmountMinorUnits"].get<int64_t>();
    }
  }
  return paid;
}

void ApplyPaid(json& doc, const Paid& paid) {
  std::optional<domain::ForeignAmounts> foreign;
  if (doc.value("foreignTotalMinorUnits", json()).is_number_integer()) {
    foreign = domain::ForeignAmounts{doc["foreignTotalMinorUnits"].get<int64_t>(),
                                     paid.foreign_minor_units};
    doc["foreignPaidMinorUnits"] = paid.foreign_minor_units;
  }
  const auto owed = domain::Settle(doc.value("totalPesewas", int64_t{0}), paid.pesewas, foreign);
  doc["paidPesewas"] = paid.pesewas;
  doc["balancePesewas"] = owed.balance_pesewas;
  if (owed.foreign_balance_minor_units) {
    doc["foreignBalanceMinorUnits"] = *owed.foreign_balance_minor_units;
  }
  const std::string status = doc.value("status", "Draft");
  // These three statuses outlast payments: the amounts above are still updated, the status is not.
  if (status == "Void" || status == "Cancelled" || status == "Converted") return;
  if (paid.pesewas > 0) {
    doc["status"] = owed.settled ? "Paid" : "PartiallyPaid";
  } else if (status == "Paid" || status == "PartiallyPaid") {
    // Without payments a "Paid" document falls back to "Sent", while one that is "Draft" or
    // "Accepted" keeps its status.
    doc["status"] = "Sent";
  }
}

namespace {

std::optional<std::string> DateField(const json& doc, const char* key) {
  const auto it = doc.find(key);
  if (it == doc.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

void ApplyDueStatus(json& doc, const std::string& today) {
  domain::DueFacts facts{doc.value("documentType", ""),
                         doc.value("status", "Draft"),
                         DateField(doc, "dueDate"),
                         DateField(doc, "validUntilDate"),
                         doc.value("paidPesewas", int64_t{0}),
                         doc.value("balancePesewas", int64_t{0})};
  doc["status"] = domain::DueStatus(facts, today);
}

void ReconcileDocument(sync::ChangeContext& context, storage::SyncTransaction& tx,
                       const std::string& document_id) {
  const std::string& company_id = context.actor().company_id;
  auto doc = tx.Find("invoice", document_id);
  if (!doc || doc->is_deleted || doc->company_id != company_id) return;
  json figures = json::parse(doc->payload);
  ApplyPaid(figures, PaidOf(tx, company_id, document_id));
  ApplyDueStatus(figures, FormatInstant(context.now()).substr(0, 10));
  std::string payload = figures.dump();
  // Equal text means nothing changed, so reconciling twice does not log the document twice.
  if (payload == doc->payload) return;
  doc->payload = std::move(payload);
  context.Rewrite(tx, *doc);
}

std::string VoidedNoteKey(const std::string& document_id) { return "voided:" + document_id; }

}  // namespace lumeno::documents
