#include "sync/sync_service.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>

#include "common/crypto.h"
#include "documents/document_figures.h"
#include "documents/fulfillment_figures.h"
#include "domain/change_rules.h"
#include "domain/document_rules.h"
#include "domain/money.h"
#include "domain/validation.h"
#include "sync/entities.h"

namespace lumeno::sync {
namespace {

using domain::Permission;
using nlohmann::json;
using storage::SyncRecord;
using storage::SyncTransaction;

constexpr std::size_t kMaxIdLength = 100;

Status Refuse(std::string reason) { return ValidationError(std::move(reason)); }
Status OtherCompany() {
  return Status(ErrorCode::kForbidden, "This record belongs to another company");
}

// What a document's live payments add up to.
struct Paid {
  bool any = false;
  int64_t pesewas = 0;
  int64_t foreign_minor_units = 0;
};

Paid PaidOf(SyncTransaction& tx, const std::string& company_id, const std::string& document_id) {
  const auto total = tx.PaymentsOf(company_id, document_id);
  Paid paid{total.any, total.paid_pesewas, 0};
  if (!total.any) return paid;
  for (const auto& payload : tx.LivePaymentsOf(company_id, document_id)) {
    const json payment = json::parse(payload, nullptr, false);
    if (payment.is_object() &&
        payment.value("foreignAmountMinorUnits", json()).is_number_integer()) {
      paid.foreign_minor_units += payment["foreignAmountMinorUnits"].get<int64_t>();
    }
  }
  return paid;
}

// Sets the document's paid amounts, balances and status from what its payments add up to.
// A foreign document is settled by its foreign balance (domain::Settle).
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
  if (status == "Void" || status == "Cancelled" || status == "Converted") return;
  if (paid.pesewas > 0) {
    doc["status"] = owed.settled ? "Paid" : "PartiallyPaid";
  } else if (status == "Paid" || status == "PartiallyPaid") {
    doc["status"] = "Sent";
  }
}

std::optional<std::string> DateField(const json& doc, const char* key) {
  const auto it = doc.find(key);
  if (it == doc.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Sets the status that time decides ("Overdue", "Expired"; domain/document_rules.h).
void ApplyDueStatus(json& doc, const std::string& today) {
  domain::DueFacts facts{doc.value("documentType", ""),
                         doc.value("status", "Draft"),
                         DateField(doc, "dueDate"),
                         DateField(doc, "validUntilDate"),
                         doc.value("paidPesewas", int64_t{0}),
                         doc.value("balancePesewas", int64_t{0})};
  doc["status"] = domain::DueStatus(facts, today);
}

// The activity name of a pushed change: the record's kind in joined capitalised words
// ("expense_category" -> "ExpenseCategory"; a document by its type, "SaleInvoice") and what
// happened to it ("Created", "Updated", "Deleted").
std::string ActivityAction(const std::string& type, const json& record, const char* what) {
  std::string kind;
  if (type == "invoice" && record.is_object() && record.contains("documentType") &&
      record["documentType"].is_string()) {
    kind = record["documentType"].get<std::string>();
  } else {
    bool upper = true;
    for (char ch : type) {
      if (ch == '_') {
        upper = true;
        continue;
      }
      kind += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
      upper = false;
    }
  }
  return kind + what;
}

// A short label of the record for the log: its number or name.
std::optional<std::string> ActivityDetails(const json& record) {
  if (!record.is_object()) return std::nullopt;
  for (const char* key : {"invoiceNumber", "name", "paymentNumber", "description"}) {
    auto it = record.find(key);
    if (it != record.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
      return it->get<std::string>().substr(0, 200);
    }
  }
  return std::nullopt;
}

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

// Every key: what a change the service makes on no member's request is checked with.
const domain::PermissionSet& AllRights() {
  static const domain::PermissionSet all = domain::PermissionsFor(domain::Role::kOwner, {});
  return all;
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

class ChangeApplier {
 public:
  ChangeApplier(const domain::Actor& actor, const domain::PermissionSet& permissions,
                const std::string& device_id, TimePoint now)
      : actor_(actor), permissions_(permissions), device_id_(device_id), now_(now) {}

  Status Delete(SyncTransaction& tx, const std::string& type, const std::string& id) {
    auto existing = tx.Find(type, id);
    if (!existing) return Status::Ok();  // never reached the service: nothing to remove
    if (existing->company_id != actor_.company_id) return OtherCompany();
    if (existing->is_deleted) return Status::Ok();
    if (type == "payment") {
      LUMENO_RETURN_IF_ERROR(domain::DecidePaymentChange(
          permissions_, {domain::PaymentChange::Kind::kVoid, std::nullopt, "", false}));
    } else if (auto p = PermissionFor(type, Operation::kDelete); p && !permissions_.Has(*p)) {
      return domain::NoPermission();
    }
    existing->is_deleted = true;
    tx.Write(*existing, "delete", device_id_, now_);
    Log(tx, type, json::parse(existing->payload, nullptr, false), "Deleted");
    if (existing->document_id) Reconcile(tx, *existing->document_id);
    return Status::Ok();
  }

  // `at` is the change's time on the device that made it (the service's own time for changes
  // made here).
  Status Upsert(SyncTransaction& tx, const std::string& type, const std::string& id, json record,
                const std::string& at, bool authorized = false) {
    auto existing = tx.Find(type, id);
    if (existing && existing->company_id != actor_.company_id) return OtherCompany();
    if (existing && existing->is_deleted) return Status::Ok();  // deletes are final
    const domain::PermissionSet& rights = authorized ? AllRights() : permissions_;
    if (type == "invoice") return UpsertDocument(tx, id, std::move(record), existing, rights, at);
    if (type == "payment") return UpsertPayment(tx, id, std::move(record), existing, rights);

    if (type == "item") {
      const json stored = existing ? json::parse(existing->payload) : json::object();
      // Opening stock is set once, at creation; a device's copy may carry its current stock there.
      if (existing) record["openingStock"] = stored.value("openingStock", json(0));
      if (!CarriesPharmacyFields(record)) KeepPharmacyFields(stored, record);
    }
    SyncRecord row{type, id, actor_.company_id, record.dump(), false, std::nullopt, std::nullopt};
    if (existing && existing->payload == row.payload) return Status::Ok();  // a replay
    const auto needed = PermissionFor(type, existing ? Operation::kUpdate : Operation::kCreate);
    if (needed && !rights.Has(*needed)) return domain::NoPermission();
    Store(tx, type, row, record, existing.has_value());
    return Status::Ok();
  }

 private:
  void Store(SyncTransaction& tx, const std::string& type, const SyncRecord& row,
             const json& record, bool existed) {
    tx.Write(row, existed ? "update" : "create", device_id_, now_);
    Log(tx, type, record, existed ? "Updated" : "Created");
  }

  // Every accepted change is in the company's activity log, written in the change's transaction.
  void Log(SyncTransaction& tx, const std::string& type, const json& record, const char* what) {
    tx.RecordActivity({NewUuid(), actor_.company_id, actor_.user_id, "",
                       ActivityAction(type, record, what), ActivityDetails(record), now_});
  }

  // A document as the service keeps it: what only the service holds stays (a device has no
  // valid-until date, rejection reason or time of voiding), the status is the one the change may
  // ask for (domain/change_rules.h), its payments decide what was paid and its fulfilments what
  // was fulfilled, time decides "Overdue" and "Expired", and the number series moves past its
  // number. A void document is final: a change that differs from it at all is refused.
  Status UpsertDocument(SyncTransaction& tx, const std::string& id, json record,
                        const std::optional<SyncRecord>& existing,
                        const domain::PermissionSet& rights, const std::string& at) {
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
    if (voids) record["voidedAt"] = FormatInstant(now_);
    documents::ApplyFulfilled(record,
                              documents::FulfilledByLine(tx.FulfillmentsOf(actor_.company_id, id)));
    ApplyPaid(record, PaidOf(tx, actor_.company_id, id));
    ApplyDueStatus(record, Today());
    const std::string number = record["invoiceNumber"].get<std::string>();
    // A stored document keeps the number it was stored with, even one it shares with a document
    // stored before numbers were held.
    const bool renumbered = !existing || stored.value("invoiceNumber", json()) != number ||
                            stored.value("documentType", json()) != change.document_type;
    if (renumbered &&
        !tx.ClaimDocumentNumber(actor_.company_id, change.document_type, number, id)) {
      return Refuse("Document number " + number + " is already used by another document");
    }
    if (auto parsed = domain::ParseDocumentNumber(number)) {
      tx.AdvanceDocumentNumber(actor_.company_id, change.document_type, parsed->prefix,
                               parsed->counter + 1);
    }

    SyncRecord row{"invoice", id,           actor_.company_id, record.dump(),
                   false,     std::nullopt, std::nullopt};
    const bool final = change.stored_status == "Void";
    if (existing && (final ? device == stored : existing->payload == row.payload)) {
      // Nothing changes on the service. When the device's copy still differs in the figures the
      // service keeps (paid, balance, status, fulfilment), the row gets a new version all the
      // same: the device kept its own copy while this change was pending, and would otherwise
      // never be sent the service's row again.
      if (KeptFiguresDiffer(device, record)) tx.Write(row, "update", device_id_, now_);
      return Status::Ok();  // a replay
    }
    LUMENO_RETURN_IF_ERROR(domain::DecideDocumentChange(rights, change));
    Store(tx, "invoice", row, record, existing.has_value());
    if (voids) voided_here_[id] = at;
    return Status::Ok();
  }

  // A payment is recorded once and never changes (a copy that differs only in its times is the
  // same payment); it must be against a document the company holds, in the document's direction
  // (domain/change_rules.h says which documents take one). Paying more than the balance is
  // accepted: devices record payments offline, possibly on several devices at once, and the
  // money was received; the document then shows a balance of 0.
  Status UpsertPayment(SyncTransaction& tx, const std::string& id, json record,
                       const std::optional<SyncRecord>& existing,
                       const domain::PermissionSet& rights) {
    using Kind = domain::PaymentChange::Kind;
    if (existing) {
      const json stored = json::parse(existing->payload);
      if (WithoutTimes(stored) == WithoutTimes(record)) {
        // A replay. A copy with other times (a device offers its own row again, stamped when it
        // was made there) gets the stored payment under a new version all the same: the device
        // kept its copy while this change was pending, and would otherwise never be sent ours.
        if (stored != record) tx.Write(*existing, "update", device_id_, now_);
        return Status::Ok();
      }
      return domain::DecidePaymentChange(rights, {Kind::kAlter, std::nullopt, "", false});
    }
    domain::PaymentChange change{Kind::kRecord, std::nullopt, "", false};
    LUMENO_RETURN_IF_ERROR(domain::DecidePaymentChange(rights, change));
    SyncRecord row{"payment",
                   id,
                   actor_.company_id,
                   record.dump(),
                   false,
                   std::nullopt,
                   record["amountPesewas"].get<int64_t>()};
    if (record["invoiceId"].is_string()) {
      const std::string document_id = record["invoiceId"].get<std::string>();
      auto doc = tx.Find("invoice", document_id);
      if (!doc || doc->is_deleted || doc->company_id != actor_.company_id) {
        return Refuse("Invoice not found");
      }
      const json stored = json::parse(doc->payload);
      const std::string direction = stored["documentType"] == "PurchaseBill" ? "Out" : "In";
      if (record["direction"] != direction) {
        return Refuse("A payment against this document must have direction " + direction);
      }
      change.document_type = stored["documentType"].get<std::string>();
      change.document_status = stored.value("status", "Draft");
      // The device voided the document in this very push, after it had recorded the payment.
      const auto voided = voided_here_.find(document_id);
      change.made_before_its_own_void =
          voided != voided_here_.end() && Before(record["createdAt"], voided->second);
      LUMENO_RETURN_IF_ERROR(domain::DecidePaymentChange(rights, change));
      row.document_id = document_id;
    }
    Store(tx, "payment", row, record, false);
    if (row.document_id) Reconcile(tx, *row.document_id);
    return Status::Ok();
  }

  std::string Today() const { return FormatInstant(now_).substr(0, 10); }

  // Brings a document's figures in line with its payments, logging the change when there is one.
  void Reconcile(SyncTransaction& tx, const std::string& document_id) {
    auto doc = tx.Find("invoice", document_id);
    if (!doc || doc->is_deleted || doc->company_id != actor_.company_id) return;
    json figures = json::parse(doc->payload);
    ApplyPaid(figures, PaidOf(tx, actor_.company_id, document_id));
    ApplyDueStatus(figures, Today());
    std::string payload = figures.dump();
    if (payload == doc->payload) return;
    doc->payload = std::move(payload);
    tx.Write(*doc, "update", device_id_, now_);
  }

  const domain::Actor& actor_;
  const domain::PermissionSet& permissions_;
  const std::string& device_id_;
  TimePoint now_;
  // The documents this batch voided, with the time of the void on the device.
  std::map<std::string, std::string> voided_here_;
};

// The caller's rights in the company, or FORBIDDEN without an active membership.
StatusOr<domain::PermissionSet> ActivePermissions(storage::MembershipStore& memberships,
                                                  const domain::Actor& actor) {
  auto membership = memberships.FindMembership(actor.user_id, actor.company_id);
  if (!membership.ok()) return membership.status();
  if (!membership->has_value() || !(*membership)->is_active) {
    return Status(ErrorCode::kForbidden, "You do not have access to this company");
  }
  return (*membership)->permissions();
}

const std::string* TextField(const json& change, const char* key) {
  auto it = change.find(key);
  if (it == change.end() || !it->is_string()) return nullptr;
  return &it->get_ref<const std::string&>();
}

// The document a payment's record names, or "".
std::string DocumentIdOf(const json& payment) {
  if (!payment.is_object()) return "";
  const auto id = payment.find("invoiceId");
  return id != payment.end() && id->is_string() ? id->get<std::string>() : "";
}

}  // namespace

SyncService::SyncService(storage::SyncStore& store, storage::MembershipStore& memberships,
                         storage::DocumentStore& document_store, const Clock& clock,
                         const std::vector<const KindRules*>& kinds)
    : store_(store), memberships_(memberships), document_store_(document_store), clock_(clock) {
  for (const KindRules* k : kinds) kinds_.emplace(k->entity_type(), k);
}

StatusOr<PushResult> SyncService::Push(const domain::Actor& actor, const std::string& device_id,
                                       const json& changes) {
  if (!changes.is_array()) return ValidationError("changes must be a list");
  if (changes.size() > kMaxPushChanges) {
    return ValidationError("At most " + std::to_string(kMaxPushChanges) + " changes per push");
  }
  auto permissions = ActivePermissions(memberships_, actor);
  if (!permissions.ok()) return permissions.status();
  const TimePoint now = clock_.Now();
  ChangeApplier applier(actor, *permissions, device_id, now);

  // Checks every change first; the ones that pass are applied together, each in its own
  // savepoint. `outcomes[i]` is the refusal of change i, or empty while it waits to be applied.
  std::vector<std::string> ids(changes.size());
  std::vector<std::optional<Status>> outcomes(changes.size());
  std::vector<std::size_t> applied_index;
  std::vector<std::function<Status(SyncTransaction&)>> batch;
  // The records the changes will look up: their own, and a payment's document.
  std::vector<storage::RecordKey> read_ahead;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const json& change = changes[i];
    const std::string* id = change.is_object() ? TextField(change, "entityId") : nullptr;
    ids[i] = id ? *id : "";
    const std::string& entity_id = ids[i];
    if (!change.is_object()) {
      outcomes[i] = Refuse("A change must be an object");
      continue;
    }
    if (entity_id.empty() || entity_id.size() > kMaxIdLength || !domain::IsCleanText(entity_id)) {
      outcomes[i] = Refuse("entityId is required (at most 100 characters)");
      continue;
    }
    const std::string* type = TextField(change, "entityType");
    if (type == nullptr || !IsEntityType(*type)) {
      outcomes[i] = Refuse("Unknown entity type" + (type ? " \"" + *type + "\"" : std::string()));
      continue;
    }
    const std::string* op_text = TextField(change, "operation");
    const auto op = op_text ? ParseOperation(*op_text) : std::nullopt;
    if (!op) {
      outcomes[i] =
          Refuse("Unknown operation" + (op_text ? " \"" + *op_text + "\"" : std::string()));
      continue;
    }

    if (*op == Operation::kDelete) {
      batch.push_back([&applier, type = *type, &entity_id](SyncTransaction& tx) {
        return applier.Delete(tx, type, entity_id);
      });
    } else {
      auto it = change.find("payload");
      const std::string* at = TextField(change, "clientTimestamp");
      TimePoint parsed;
      const std::string stamp = at && ParseInstant(*at, &parsed) ? *at : FormatInstant(now);
      auto record = CompleteRecord(*type, entity_id, it == change.end() ? json() : *it, stamp);
      if (record.ok() && *type == "invoice") {
        if (auto figures = documents::CheckDocumentFigures(*record); !figures.ok())
          record = figures;
      }
      if (!record.ok()) {
        outcomes[i] = record.status();
        continue;
      }
      if (*type == "payment" && (*record)["invoiceId"].is_string()) {
        read_ahead.push_back({"invoice", (*record)["invoiceId"].get<std::string>()});
      }
      batch.push_back([&applier, type = *type, &entity_id, stamp,
                       record = std::move(record).value()](SyncTransaction& tx) {
        return applier.Upsert(tx, type, entity_id, record, stamp);
      });
    }
    applied_index.push_back(i);
    read_ahead.push_back({*type, entity_id});
  }

  if (!batch.empty()) {
    auto applied = store_.RunSyncBatch(actor.company_id, batch, read_ahead);
    if (!applied.ok()) return applied.status();
    for (std::size_t k = 0; k < applied_index.size(); ++k) {
      outcomes[applied_index[k]] = std::move((*applied)[k]);
    }
  }

  PushResult result;
  std::vector<storage::RecordKey> refused;
  // Per rejection: the document a refused payment change names, or "".
  std::vector<std::string> pushed_documents;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (outcomes[i]->ok()) {
      result.accepted.push_back(ids[i]);
      continue;
    }
    const std::string* type =
        changes[i].is_object() ? TextField(changes[i], "entityType") : nullptr;
    result.rejected.push_back(
        {ids[i], type ? *type : "", *outcomes[i], std::nullopt, std::nullopt});
    if (type && IsEntityType(*type) && !ids[i].empty()) refused.push_back({*type, ids[i]});
    pushed_documents.push_back(
        type && *type == "payment" ? DocumentIdOf(changes[i].value("payload", json())) : "");
  }
  return WithCurrentRecords(actor, refused, pushed_documents, std::move(result));
}

// Each rejection gets the company's record as a pull would answer it now: after the batch, so
// with what the batch's other changes did to it. A refused payment change also gets its
// document's record: the one the service holds the payment against, else the one the change
// names. The device changed that document's paid figures with the payment (a void there queues
// no change of the document), and the service, having changed nothing, would never send the
// document again.
StatusOr<PushResult> SyncService::WithCurrentRecords(
    const domain::Actor& actor, const std::vector<storage::RecordKey>& keys,
    const std::vector<std::string>& pushed_documents, PushResult result) {
  if (keys.empty()) return result;
  auto found = store_.FindSyncLogEntries(actor.company_id, keys);
  if (!found.ok()) return found.status();
  LUMENO_RETURN_IF_ERROR(AddToPulled(actor, *found));
  for (auto& rejection : result.rejected) {
    for (const auto& entry : *found) {
      if (entry.entity_type == rejection.entity_type && entry.entity_id == rejection.entity_id) {
        rejection.current = entry;
      }
    }
  }

  std::vector<std::string> document_of(result.rejected.size());
  std::vector<storage::RecordKey> documents;
  for (std::size_t i = 0; i < result.rejected.size(); ++i) {
    const auto& rejection = result.rejected[i];
    if (rejection.entity_type != "payment") continue;
    std::string id = pushed_documents[i];
    if (rejection.current && rejection.current->payload) {
      const auto held = DocumentIdOf(json::parse(*rejection.current->payload, nullptr, false));
      if (!held.empty()) id = held;
    }
    if (id.empty()) continue;
    document_of[i] = id;
    documents.push_back({"invoice", id});
  }
  if (documents.empty()) return result;
  auto held = store_.FindSyncLogEntries(actor.company_id, documents);
  if (!held.ok()) return held.status();
  LUMENO_RETURN_IF_ERROR(AddToPulled(actor, *held));
  for (std::size_t i = 0; i < result.rejected.size(); ++i) {
    for (const auto& entry : *held) {
      if (!document_of[i].empty() && entry.entity_id == document_of[i]) {
        result.rejected[i].document = entry;
      }
    }
  }
  return result;
}

StatusOr<storage::SyncLogPage> SyncService::Pull(const domain::Actor& actor,
                                                 int64_t since_version) {
  if (since_version < 0) return ValidationError("sinceVersion must not be negative");
  auto page = store_.PullSyncLog(actor.company_id, since_version, kPullPageSize);
  if (!page.ok()) return page;
  LUMENO_RETURN_IF_ERROR(AddToPulled(actor, page->changes));
  return page;
}

Status SyncService::AddToPulled(const domain::Actor& actor,
                                std::vector<storage::SyncLogEntry>& changes) const {
  std::map<const KindRules*, std::vector<storage::SyncLogEntry*>> by_kind;
  for (auto& change : changes) {
    if (auto it = kinds_.find(change.entity_type); it != kinds_.end()) {
      by_kind[it->second].push_back(&change);
    }
  }
  for (const auto& [kind, of_kind] : by_kind) {
    LUMENO_RETURN_IF_ERROR(kind->AddToPulled(actor, of_kind));
  }
  return Status::Ok();
}

Status SyncService::Apply(const domain::Actor& actor, const std::string& entity_type,
                          const std::string& id, Operation op, const json& payload) {
  return ApplyAll(actor, {{entity_type, id, op, payload, nullptr}});
}

Status SyncService::ApplyAll(const domain::Actor& actor, const std::vector<LocalChange>& changes) {
  auto permissions = ActivePermissions(memberships_, actor);
  if (!permissions.ok()) return permissions.status();
  const TimePoint now = clock_.Now();
  const std::string no_device;
  ChangeApplier applier(actor, *permissions, no_device, now);
  std::vector<json> records(changes.size());
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (changes[i].op == Operation::kDelete) continue;
    auto record = CompleteRecord(changes[i].entity_type, changes[i].id, changes[i].payload,
                                 FormatInstant(now));
    if (!record.ok()) return record.status();
    records[i] = std::move(record).value();
  }
  return store_.RunSyncTransaction([&](SyncTransaction& tx) {
    // Held before anything is read, as a pushed batch holds it: a document's paid figures are
    // summed from its payments before the document is written, and a device's payment committed
    // in between (PostgreSQL reads what is committed when each statement starts) would be lost.
    tx.LockCompany(actor.company_id);
    for (std::size_t i = 0; i < changes.size(); ++i) {
      const LocalChange& c = changes[i];
      if (c.prepare) LUMENO_RETURN_IF_ERROR(c.prepare(tx, records[i]));
      LUMENO_RETURN_IF_ERROR(c.op == Operation::kDelete
                                 ? applier.Delete(tx, c.entity_type, c.id)
                                 : applier.Upsert(tx, c.entity_type, c.id, records[i],
                                                  FormatInstant(now), c.authorized));
    }
    return Status::Ok();
  });
}

Status SyncService::RefreshDueStatuses() {
  const TimePoint now = clock_.Now();
  const std::string today = FormatInstant(now).substr(0, 10);
  auto due = document_store_.ListDueDocuments(std::nullopt, today);
  if (!due.ok()) return due.status();
  for (const auto& d : *due) {
    LUMENO_RETURN_IF_ERROR(store_.RunSyncTransaction([&](SyncTransaction& tx) {
      tx.LockCompany(d.company_id);  // the document read here is the one written back
      auto doc = tx.Find("invoice", d.id);
      if (!doc || doc->is_deleted || doc->company_id != d.company_id) return Status::Ok();
      json record = json::parse(doc->payload);
      ApplyDueStatus(record, today);
      std::string payload = record.dump();
      if (payload == doc->payload) return Status::Ok();
      doc->payload = std::move(payload);
      tx.Write(*doc, "update", "", now);
      return Status::Ok();
    }));
  }
  return Status::Ok();
}

}  // namespace lumeno::sync
