#include "sync/sync_service.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

#include "common/crypto.h"
#include "domain/document_rules.h"
#include "domain/validation.h"
#include "sync/document_figures.h"
#include "sync/entities.h"
#include "sync/fulfillment_figures.h"

namespace lumeno::sync {
namespace {

using domain::Permission;
using nlohmann::json;
using storage::SyncRecord;
using storage::SyncTransaction;

constexpr std::size_t kMaxIdLength = 100;

Status Refuse(std::string reason) { return ValidationError(std::move(reason)); }
Status NoPermission() {
  return Status(ErrorCode::kForbidden, "You do not have permission to perform this action");
}
Status OtherCompany() {
  return Status(ErrorCode::kForbidden, "This record belongs to another company");
}

// The fields a payment or a sending changes on a document.
bool OnlyPaymentFiguresDiffer(const json& before, const json& after) {
  static const char* const kFigures[] = {
      "paidPesewas",           "balancePesewas",           "status",   "paymentMethod",
      "foreignPaidMinorUnits", "foreignBalanceMinorUnits", "updatedAt"};
  json a = before;
  json b = after;
  for (const char* key : kFigures) {
    a.erase(key);
    b.erase(key);
  }
  return a == b;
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
void ApplyPaid(json& doc, const Paid& paid) {
  const int64_t total = doc.value("totalPesewas", int64_t{0});
  const int64_t balance = std::max<int64_t>(0, total - paid.pesewas);
  doc["paidPesewas"] = paid.pesewas;
  doc["balancePesewas"] = balance;
  if (doc.value("foreignTotalMinorUnits", json()).is_number_integer()) {
    const int64_t foreign_total = doc["foreignTotalMinorUnits"].get<int64_t>();
    doc["foreignPaidMinorUnits"] = paid.foreign_minor_units;
    doc["foreignBalanceMinorUnits"] =
        std::max<int64_t>(0, foreign_total - paid.foreign_minor_units);
  }
  const std::string status = doc.value("status", "Draft");
  if (status == "Void" || status == "Cancelled" || status == "Converted") return;
  if (paid.pesewas > 0) {
    doc["status"] = balance == 0 ? "Paid" : "PartiallyPaid";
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
    if (auto p = PermissionFor(type, Operation::kDelete); p && !permissions_.Has(*p)) {
      return NoPermission();
    }
    existing->is_deleted = true;
    tx.Write(*existing, "delete", device_id_, now_);
    Log(tx, type, json::parse(existing->payload, nullptr, false), "Deleted");
    if (existing->document_id) Reconcile(tx, *existing->document_id);
    return Status::Ok();
  }

  Status Upsert(SyncTransaction& tx, const std::string& type, const std::string& id, json record,
                bool authorized = false) {
    auto existing = tx.Find(type, id);
    if (existing && existing->company_id != actor_.company_id) return OtherCompany();
    if (existing && existing->is_deleted) return Status::Ok();  // deletes are final

    if (type == "item") {
      const json stored = existing ? json::parse(existing->payload) : json::object();
      // Opening stock is set once, at creation; a device's copy may carry its current stock there.
      if (existing) record["openingStock"] = stored.value("openingStock", json(0));
      if (!CarriesPharmacyFields(record)) KeepPharmacyFields(stored, record);
    }
    // The document as the device holds it, before the service puts in the figures it keeps.
    std::string device_copy;
    if (type == "invoice")
      LUMENO_RETURN_IF_ERROR(PrepareDocument(tx, existing, record, &device_copy));
    if (type == "payment" && !existing) LUMENO_RETURN_IF_ERROR(CheckNewPayment(tx, record));
    SyncRecord row{type, id, actor_.company_id, record.dump(), false, std::nullopt, std::nullopt};
    if (type == "payment") {
      if (record["invoiceId"].is_string()) row.document_id = record["invoiceId"].get<std::string>();
      row.amount_pesewas = record["amountPesewas"].get<int64_t>();
    }
    if (existing && existing->payload == row.payload) {
      // Nothing changes on the service. When the device's copy still differs in the figures the
      // service keeps (paid, balance, status, fulfilment), the row gets a new version all the
      // same: the device kept its own copy while this change was pending, and would otherwise
      // never be sent the service's row again.
      if (!device_copy.empty() && KeptFiguresDiffer(json::parse(device_copy), record)) {
        tx.Write(row, "update", device_id_, now_);
      }
      return Status::Ok();  // a replay
    }

    if (!authorized && !Allowed(type, existing ? &existing->payload : nullptr, record)) {
      return NoPermission();
    }
    tx.Write(row, existing ? "update" : "create", device_id_, now_);
    Log(tx, type, record, existing ? "Updated" : "Created");
    if (type == "payment") {
      if (existing && existing->document_id && existing->document_id != row.document_id) {
        Reconcile(tx, *existing->document_id);
      }
      if (row.document_id) Reconcile(tx, *row.document_id);
    }
    return Status::Ok();
  }

 private:
  // Every accepted change is in the company's activity log, written in the change's transaction.
  void Log(SyncTransaction& tx, const std::string& type, const json& record, const char* what) {
    tx.RecordActivity({NewUuid(), actor_.company_id, actor_.user_id, "",
                       ActivityAction(type, record, what), ActivityDetails(record), now_});
  }

  bool Allowed(const std::string& type, const std::string* before, const json& after) const {
    const auto op = before ? Operation::kUpdate : Operation::kCreate;
    const auto needed = PermissionFor(type, op);
    if (!needed || permissions_.Has(*needed)) return true;
    if (type == "invoice" && before &&
        (permissions_.Has(Permission::kRecordPayment) ||
         permissions_.Has(Permission::kSendInvoice))) {
      return OnlyPaymentFiguresDiffer(json::parse(*before), after);
    }
    return false;
  }

  // A new payment must be against a document the company holds, in the document's direction,
  // and not recorded after the document was voided. A payment recorded on a device before the
  // void reached it is money that moved and counts, as voiding keeps a document's payments. Paying
  // more than the balance is accepted: devices record payments offline, possibly on several
  // devices at once, and the money was received; the document then shows a balance of 0.
  Status CheckNewPayment(SyncTransaction& tx, const json& payment) {
    if (!payment["invoiceId"].is_string()) return Status::Ok();
    auto doc = tx.Find("invoice", payment["invoiceId"].get<std::string>());
    if (!doc || doc->is_deleted || doc->company_id != actor_.company_id) {
      return Refuse("Invoice not found");
    }
    const json stored = json::parse(doc->payload);
    const std::string direction = stored["documentType"] == "PurchaseBill" ? "Out" : "In";
    if (payment["direction"] != direction) {
      return Refuse("A payment against this document must have direction " + direction);
    }
    if (stored["status"] == "Void") {
      // When the service does not know when the document was voided, its last change stands in.
      const json voided = stored.value("voidedAt", stored.value("updatedAt", json()));
      TimePoint voided_at;
      TimePoint made_at;
      if (!voided.is_string() || !ParseInstant(voided.get<std::string>(), &voided_at) ||
          !ParseInstant(payment["createdAt"].get<std::string>(), &made_at) ||
          made_at >= voided_at) {
        return Refuse("Payments cannot be recorded for a void document");
      }
    }
    return Status::Ok();
  }

  // A document as the service keeps it: what only the service holds stays (a device has no
  // valid-until date, rejection reason or time of voiding), its payments decide what was paid and
  // its fulfilments what was fulfilled, time decides "Overdue" and "Expired", and the number
  // series moves past its number. A number another document of the series holds is refused.
  Status PrepareDocument(SyncTransaction& tx, const std::optional<SyncRecord>& existing,
                         json& record, std::string* device_copy) {
    json stored = json::object();
    if (existing) {
      stored = json::parse(existing->payload);
      for (const char* key : {"validUntilDate", "rejectionReason", "voidedAt"}) {
        if (record[key].is_null()) record[key] = stored.value(key, json());
      }
    }
    if (record["status"] == "Void" && record["voidedAt"].is_null() &&
        stored.value("status", "") != "Void") {
      record["voidedAt"] = FormatInstant(now_);
    }
    *device_copy = record.dump();
    const std::string id = record["id"].get<std::string>();
    ApplyFulfilled(record, FulfilledByLine(tx.FulfillmentsOf(actor_.company_id, id)));
    const auto paid = PaidOf(tx, actor_.company_id, id);
    if (paid.any) ApplyPaid(record, paid);
    ApplyDueStatus(record, Today());
    const std::string& number = record["invoiceNumber"].get_ref<const std::string&>();
    const std::string& type = record["documentType"].get_ref<const std::string&>();
    // A stored document keeps the number it was stored with, even one it shares with a document
    // stored before numbers were held.
    const bool renumbered = !existing || stored.value("invoiceNumber", json()) != number ||
                            stored.value("documentType", json()) != type;
    if (renumbered && !tx.ClaimDocumentNumber(actor_.company_id, type, number, id)) {
      return Refuse("Document number " + number + " is already used by another document");
    }
    if (auto parsed = domain::ParseDocumentNumber(number)) {
      tx.AdvanceDocumentNumber(actor_.company_id, type, parsed->prefix, parsed->counter + 1);
    }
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
};

// The caller's rights in the company, or FORBIDDEN without an active membership.
StatusOr<domain::PermissionSet> ActivePermissions(storage::Store& store,
                                                  const domain::Actor& actor) {
  auto membership = store.FindMembership(actor.user_id, actor.company_id);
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

}  // namespace

StatusOr<PushResult> SyncService::Push(const domain::Actor& actor, const std::string& device_id,
                                       const json& changes) {
  if (!changes.is_array()) return ValidationError("changes must be a list");
  if (changes.size() > kMaxPushChanges) {
    return ValidationError("At most " + std::to_string(kMaxPushChanges) + " changes per push");
  }
  auto permissions = ActivePermissions(store_, actor);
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
        if (auto figures = CheckDocumentFigures(*record); !figures.ok()) record = figures;
      }
      if (!record.ok()) {
        outcomes[i] = record.status();
        continue;
      }
      if (*type == "payment" && (*record)["invoiceId"].is_string()) {
        read_ahead.push_back({"invoice", (*record)["invoiceId"].get<std::string>()});
      }
      batch.push_back([&applier, type = *type, &entity_id,
                       record = std::move(record).value()](SyncTransaction& tx) {
        return applier.Upsert(tx, type, entity_id, record);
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
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (outcomes[i]->ok()) {
      result.accepted.push_back(ids[i]);
    } else {
      result.rejected.push_back({ids[i], outcomes[i]->message()});
    }
  }
  return result;
}

StatusOr<storage::SyncLogPage> SyncService::Pull(const domain::Actor& actor,
                                                 int64_t since_version) {
  if (since_version < 0) return ValidationError("sinceVersion must not be negative");
  auto page = store_.PullSyncLog(actor.company_id, since_version, kPullPageSize);
  if (!page.ok() || !pull_decorator_) return page;
  LUMENO_RETURN_IF_ERROR(pull_decorator_(actor, page->changes));
  return page;
}

Status SyncService::Apply(const domain::Actor& actor, const std::string& entity_type,
                          const std::string& id, Operation op, const json& payload) {
  return ApplyAll(actor, {{entity_type, id, op, payload, nullptr}});
}

Status SyncService::ApplyAll(const domain::Actor& actor, const std::vector<LocalChange>& changes) {
  auto permissions = ActivePermissions(store_, actor);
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
    for (std::size_t i = 0; i < changes.size(); ++i) {
      const LocalChange& c = changes[i];
      if (c.prepare) LUMENO_RETURN_IF_ERROR(c.prepare(tx, records[i]));
      LUMENO_RETURN_IF_ERROR(c.op == Operation::kDelete ? applier.Delete(tx, c.entity_type, c.id)
                                                        : applier.Upsert(tx, c.entity_type, c.id,
                                                                         records[i], c.authorized));
    }
    return Status::Ok();
  });
}

Status SyncService::RefreshDueStatuses(const std::optional<std::string>& company_id) {
  const TimePoint now = clock_.Now();
  const std::string today = FormatInstant(now).substr(0, 10);
  if (company_id) {
    std::lock_guard lock(due_mutex_);
    if (due_refreshed_[*company_id] == today) return Status::Ok();
  }
  auto due = store_.ListDueDocuments(company_id, today);
  if (!due.ok()) return due.status();
  for (const auto& d : *due) {
    LUMENO_RETURN_IF_ERROR(store_.RunSyncTransaction([&](SyncTransaction& tx) {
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
  if (company_id) {
    std::lock_guard lock(due_mutex_);
    due_refreshed_[*company_id] = today;
  }
  return Status::Ok();
}

}  // namespace lumeno::sync
