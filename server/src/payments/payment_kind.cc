#include "payments/payment_kind.h"

#include "documents/document_status.h"
#include "domain/change_rules.h"

namespace lumeno::payments {
namespace {

using nlohmann::json;

// A payment without the row's times: two copies that differ only there are the same payment.
json WithoutTimes(json payment) {
  payment.erase("createdAt");
  payment.erase("updatedAt");
  return payment;
}

bool Before(const json& instant, const std::string& than) {
  TimePoint a;
  TimePoint b;
  return instant.is_string() && ParseInstant(instant.get<std::string>(), &a) &&
         ParseInstant(than, &b) && a < b;
}

// The document a payment's record names, or "".
std::string DocumentIdOf(const json& payment) {
  if (!payment.is_object()) return "";
  const auto id = payment.find("invoiceId");
  return id != payment.end() && id->is_string() ? id->get<std::string>() : "";
}

}  // namespace

std::vector<storage::RecordKey> PaymentRules::ReadAhead(const json& record) const {
  if (!record["invoiceId"].is_string()) return {};
  return {{"invoice", record["invoiceId"].get<std::string>()}};
}

// The document the service holds the payment against, else the one the refused change names.
std::optional<storage::RecordKey> PaymentRules::RefusalCompanion(const json* held,
                                                                 const json& pushed) const {
  std::string id = DocumentIdOf(pushed);
  if (held) {
    if (std::string of_held = DocumentIdOf(*held); !of_held.empty()) id = std::move(of_held);
  }
  if (id.empty()) return std::nullopt;
  return storage::RecordKey{"invoice", id};
}

Status PaymentRules::Upsert(sync::ChangeContext& context, storage::SyncTransaction& tx,
                            const std::string& id, json record,
                            const std::optional<storage::SyncRecord>& existing,
                            const domain::PermissionSet& rights, const std::string& /*at*/) const {
  const std::string& company_id = context.actor().company_id;
  using Kind = domain::PaymentChange::Kind;
  if (existing) {
    const json stored = json::parse(existing->payload);
    if (WithoutTimes(stored) == WithoutTimes(record)) {
      // A replay. A copy with other times (a device offers its own row again, stamped when it
      // was made there) gets the stored payment under a new version all the same: the device
      // kept its copy while this change was pending, and would otherwise never be sent ours.
      if (stored != record) context.Rewrite(tx, *existing);
      return Status::Ok();
    }
    return domain::DecidePaymentChange(rights, {Kind::kAlter, std::nullopt, "", false});
  }
  domain::PaymentChange change{Kind::kRecord, std::nullopt, "", false};
  LUMENO_RETURN_IF_ERROR(domain::DecidePaymentChange(rights, change));
  storage::SyncRecord row{"payment",
                          id,
                          company_id,
                          record.dump(),
                          false,
                          std::nullopt,
                          record["amountPesewas"].get<int64_t>()};
  if (record["invoiceId"].is_string()) {
    const std::string document_id = record["invoiceId"].get<std::string>();
    auto doc = tx.Find("invoice", document_id);
    if (!doc || doc->is_deleted || doc->company_id != company_id) {
      return ValidationError("Invoice not found");
    }
    const json stored = json::parse(doc->payload);
    const std::string direction = stored["documentType"] == "PurchaseBill" ? "Out" : "In";
    if (record["direction"] != direction) {
      return ValidationError("A payment against this document must have direction " + direction);
    }
    change.document_type = stored["documentType"].get<std::string>();
    change.document_status = stored.value("status", "Draft");
    // The device voided the document in this very push, after it had recorded the payment.
    const std::string* voided = context.NoteOf(documents::VoidedNoteKey(document_id));
    change.made_before_its_own_void = voided && Before(record["createdAt"], *voided);
    LUMENO_RETURN_IF_ERROR(domain::DecidePaymentChange(rights, change));
    row.document_id = document_id;
  }
  context.Store(tx, row, record, false);
  if (row.document_id) documents::ReconcileDocument(context, tx, *row.document_id);
  return Status::Ok();
}

Status PaymentRules::MayDelete(const domain::PermissionSet& rights) const {
  return domain::DecidePaymentChange(rights,
                                     {domain::PaymentChange::Kind::kVoid, std::nullopt, "", false});
}

void PaymentRules::AfterDelete(sync::ChangeContext& context, storage::SyncTransaction& tx,
                               const storage::SyncRecord& deleted) const {
  if (deleted.document_id) documents::ReconcileDocument(context, tx, *deleted.document_id);
}

StatusOr<std::string> PaymentRecords::Create(const domain::Actor& /*actor*/,
                                             const json& /*body*/) const {
  return ValidationError("A payment is recorded against its document");
}

Status PaymentRecords::Update(const domain::Actor& /*actor*/, const json& /*existing*/,
                              const json& /*body*/) const {
  return domain::DecidePaymentChange(
      {}, {domain::PaymentChange::Kind::kAlter, std::nullopt, "", false});
}

}  // namespace lumeno::payments
