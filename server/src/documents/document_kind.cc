#include "documents/document_kind.h"

#include "common/crypto.h"
#include "documents/document_figures.h"
#include "documents/document_status.h"
#include "documents/fulfillment_figures.h"
#include "domain/change_rules.h"
#include "domain/document_rules.h"
#include "records/record_service.h"
#include "sync/entities.h"

namespace lumeno::documents {
namespace {

using nlohmann::json;

// Whether a device's copy of a document differs from the service's in a figure the service keeps.
// Members the copy leaves out are not counted as different.
bool KeptFiguresDiffer(const json& device, const json& stored) {
  auto differs = [](const json& a, const json& b, const char* key) {
    return a.contains(key) && b.contains(key) && a[key] != b[key];
  };
  for (const char* key : {"paidPesewas", "balancePesewas", "status", "fulfillmentStatus"}) {
    if (differs(device, stored, key)) return true;
  }
  if (!device.contains("lineItems") || !device["lineItems"].is_array() ||
      !stored.contains("lineItems") || !stored["lineItems"].is_array()) {
    return false;
  }
  for (const auto& line : device["lineItems"]) {
    for (const auto& kept : stored["lineItems"]) {
      if (line.is_object() && kept.is_object() &&
          line.value("id", json()) == kept.value("id", json()) &&
          differs(line, kept, "quantityFulfilled")) {
        return true;
      }
    }
  }
  return false;
}

// A document without what the service derives (paid figures, the status, fulfilled quantities)
// or stamps (the last change's time, the time of voiding): what a member edits.
json ContentOf(json doc) {
  for (const char* key :
       {"status", "updatedAt", "voidedAt", "paidPesewas", "balancePesewas", "foreignPaidMinorUnits",
        "foreignBalanceMinorUnits", "fulfillmentStatus"}) {
    doc.erase(key);
  }
  if (doc.contains("lineItems") && doc["lineItems"].is_array()) {
    for (auto& line : doc["lineItems"]) {
      if (line.is_object()) line.erase("quantityFulfilled");
    }
  }
  return doc;
}

}  // namespace

Status DocumentRules::CheckPushed(const json& record) const { return CheckDocumentFigures(record); }

std::string DocumentRules::ActivityName(const json& record) const {
  if (record.is_object() && record.contains("documentType") && record["documentType"].is_string()) {
    return record["documentType"].get<std::string>();
  }
  return KindRules::ActivityName(record);
}

Status DocumentRules::Upsert(sync::ChangeContext& context, storage::SyncTransaction& tx,
                             const std::string& id, json record,
                             const std::optional<storage::SyncRecord>& existing,
                             const domain::PermissionSet& rights, const std::string& at) const {
  const std::string& company_id = context.actor().company_id;
  const json stored = existing ? json::parse(existing->payload) : json::object();
  for (const char* key : {"validUntilDate", "rejectionReason"}) {
    if (record[key].is_null()) record[key] = stored.value(key, json());
  }
  record["voidedAt"] = stored.value("voidedAt", json());
  const json device = record;  // the document as the device holds it
  domain::DocumentChange change{record["documentType"].get<std::string>(), std::nullopt, "",
                                !existing};
  if (existing) {
    change.stored_status = stored.value("status", "Draft");
    change.edits_content = ContentOf(record) != ContentOf(stored);
  }
  change.status =
      domain::RequestedStatus(change.stored_status, record["status"].get<std::string>());
  record["status"] = change.status;
  const bool voids = change.status == "Void" && change.stored_status != "Void";
  if (voids) record["voidedAt"] = FormatInstant(context.now());
  ApplyFulfilled(record, FulfilledByLine(tx.FulfillmentsOf(company_id, id)));
  ApplyPaid(record, PaidOf(tx, company_id, id));
  ApplyDueStatus(record, FormatInstant(context.now()).substr(0, 10));
  const std::string number = record["invoiceNumber"].get<std::string>();
  // A stored document keeps the number it was stored with, even one it shares with a document
  // stored before numbers were held.
  const bool renumbered = !existing || stored.value("invoiceNumber", json()) != number ||
                          stored.value("documentType", json()) != change.document_type;
  if (renumbered && !tx.ClaimDocumentNumber(company_id, change.document_type, number, id)) {
    return ValidationError("Document number " + number + " is already used by another document");
  }
  if (auto parsed = domain::ParseDocumentNumber(number)) {
    tx.AdvanceDocumentNumber(company_id, change.document_type, parsed->prefix, parsed->counter + 1);
  }

  storage::SyncRecord row{"invoice", id,           company_id,  record.dump(),
                          false,     std::nullopt, std::nullopt};
  const bool final = change.stored_status == "Void";
  if (existing && (final ? device == stored : existing->payload == row.payload)) {
    // Nothing changes on the service. When the device's copy still differs in the figures the
    // service keeps (paid, balance, status, fulfilment), the row gets a new version all the
    // same: the device kept its own copy while this change was pending, and would otherwise
    // never be sent the service's row again.
    if (KeptFiguresDiffer(device, record)) context.Rewrite(tx, row);
    return Status::Ok();  // a replay
  }
  LUMENO_RETURN_IF_ERROR(domain::DecideDocumentChange(rights, change));
  context.Store(tx, row, record, existing.has_value());
  if (voids) context.Note(VoidedNoteKey(id), at);
  return Status::Ok();
}

Status DocumentRecords::AddDetails(const domain::Actor& actor, json& doc) const {
  auto party =
      records_.FindSyncRecord(actor.company_id, "party", doc["partyId"].get<std::string>());
  if (!party.ok()) return party.status();
  if (party->has_value()) {
    const json p = json::parse((*party)->payload);
    // Null fields are left out, as in every answer.
    for (const auto& [key, field] :
         {std::pair{"partyName", "name"}, {"partyEmail", "email"}, {"partyPhone", "phone"}}) {
      if (const json value = p.value(field, json()); !value.is_null()) doc[key] = value;
    }
  }
  storage::RecordListQuery payments;
  payments.company_id = actor.company_id;
  payments.entity_type = "payment";
  payments.conditions = {
      {"invoiceId", storage::RecordCondition::Op::kEquals, doc["id"].get<std::string>()}};
  payments.order = {{"paymentDate"}, {"createdAt"}};
  auto listed = records_.ListSyncRecords(payments);
  if (!listed.ok()) return listed.status();
  doc["payments"] = json::array();
  for (const auto& p : listed->records) {
    doc["payments"].push_back(records::WithoutNulls(json::parse(p.payload)));
  }
  return Status::Ok();
}

StatusOr<std::string> DocumentRecords::Create(const domain::Actor& actor, const json& body) const {
  auto doc = drafts_.Build(actor, body, nullptr);
  if (!doc.ok()) return doc.status();
  std::string id = (*doc)["id"].get<std::string>();
  LUMENO_RETURN_IF_ERROR(
      sync_.ApplyAll(actor, {DocumentDrafts::NewDocument(actor, std::move(doc).value())}));
  return id;
}

Status DocumentRecords::Update(const domain::Actor& actor, const json& existing,
                               const json& body) const {
  auto doc = drafts_.Build(actor, body, &existing);
  if (!doc.ok()) return doc.status();
  const std::string id = (*doc)["id"].get<std::string>();
  return sync_.Apply(actor, "invoice", id, sync::Operation::kUpdate, *doc);
}

}  // namespace lumeno::documents
