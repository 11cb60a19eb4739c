#pragma once

// The payment kind.
//
// In sync (PaymentRules): a payment is recorded once and never changes (a copy that differs only
// in its times is the same payment); it must be against a document the company holds, in the
// document's direction (domain/change_rules.h says which documents take one), and its document's
// paid figures and status follow it in the same transaction (documents/document_status.h), as
// they do its delete (a void, with its own right). Paying more than the balance is accepted:
// devices record payments offline, possibly on several devices at once, and the money was
// received; the document then shows a balance of 0. A refused payment change sends its document
// back too: the device moved the document's paid figures with the payment.
//
// On the entity endpoints (PaymentRecords): payments are read and deleted there; one is recorded
// with POST /invoices/:id/payments (payments/payment_service.h) and never edited. Thread-safe.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/kind_behaviour.h"
#include "sync/kind_rules.h"

namespace lumeno::payments {

class PaymentRules : public sync::KindRules {
 public:
  std::string_view entity_type() const override { return "payment"; }
  std::vector<storage::RecordKey> ReadAhead(const nlohmann::json& record) const override;
  std::optional<storage::RecordKey> RefusalCompanion(const nlohmann::json* held,
                                                     const nlohmann::json& pushed) const override;
  Status Upsert(sync::ChangeContext& context, storage::SyncTransaction& tx, const std::string& id,
                nlohmann::json record, const std::optional<storage::SyncRecord>& existing,
                const domain::PermissionSet& rights, const std::string& at) const override;
  Status MayDelete(const domain::PermissionSet& rights) const override;
  void AfterDelete(sync::ChangeContext& context, storage::SyncTransaction& tx,
                   const storage::SyncRecord& deleted) const override;
};

class PaymentRecords : public records::KindBehaviour, public records::KindWrites {
 public:
  std::string_view entity_type() const override { return "payment"; }
  std::string_view noun() const override { return "Payment"; }
  const records::KindWrites* writes() const override { return this; }

  StatusOr<std::string> Create(const domain::Actor& actor,
                               const nlohmann::json& body) const override;
  Status Update(const domain::Actor& actor, const nlohmann::json& existing,
                const nlohmann::json& body) const override;
};

}  // namespace lumeno::payments
