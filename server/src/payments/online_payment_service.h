#pragma once

// Online payments through the payment gateway: the company's gateway settings, Mobile Money
// prompts and card payment links against sale invoices, the transactions of a document, and the
// gateway's notifications.
//
// A transaction the gateway confirms (by a signed notification, or when a status query finds it
// paid) records one payment against its invoice through SyncService, in the same transaction that
// marks it "Success": the store lets only one write mark it so, so a notification that arrives
// twice, or a notification racing a status query, never pays twice. The payment and the
// document's new figures are in the change log, so devices pull them. The secret key is stored
// sealed (SecretBox), never answered and never logged. Thread-safe.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/clock.h"
#include "common/status.h"
#include "domain/actor.h"
#include "domain/online_payment.h"
#include "payments/payment_gateway.h"
#include "payments/secret_box.h"
#include "records/record_service.h"
#include "storage/gateway_store.h"
#include "storage/membership_store.h"
#include "storage/sync_store.h"
#include "storage/team_store.h"
#include "sync/sync_service.h"

namespace lumeno::payments {

// Absent members keep what is stored; keys are sent only when typed.
struct GatewayConfigUpdate {
  std::optional<bool> paystack_enabled;
  std::optional<std::string> public_key;
  std::optional<std::string> secret_key;
  std::optional<std::string> mobile_money_number;
  std::optional<std::string> mobile_money_name;
  std::optional<bool> show_momo_qr_on_invoice;
};

struct MomoRequest {
  std::string invoice_id;
  int64_t amount_pesewas = 0;
  std::string customer_phone;
  std::string account_id;
};

struct CardRequest {
  std::string invoice_id;
  int64_t amount_pesewas = 0;
  std::string customer_email;
  std::optional<std::string> account_id;  // else the company's default account
};

class OnlinePaymentService {
 public:
  OnlinePaymentService(storage::GatewayStore& store, storage::MembershipStore& memberships,
                       storage::TeamStore& team_store, storage::SyncStore& sync_store,
                       sync::SyncService& sync, records::RecordService& records,
                       PaymentGateway& gateway, const SecretBox& secrets, const Clock& clock,
                       std::string fallback_email)
      : store_(store),
        memberships_(memberships),
        team_store_(team_store),
        sync_store_(sync_store),
        sync_(sync),
        records_(records),
        gateway_(gateway),
        secrets_(secrets),
        clock_(clock),
        fallback_email_(std::move(fallback_email)) {}

  // paystackEnabled, hasPublicKey, publicKeyPreview, hasSecretKey, mobileMoneyNumber,
  // mobileMoneyName, showMomoQrOnInvoice.
  StatusOr<nlohmann::json> Config(const domain::Actor& actor);
  Status UpdateConfig(const domain::Actor& actor, const GatewayConfigUpdate& update);

  // {"displayStatus", "reference"}: the prompt is on its way to the customer's phone.
  StatusOr<nlohmann::json> InitiateMomo(const domain::Actor& actor, const MomoRequest& request);
  // {"authorizationUrl", "reference"}: an https payment page for the customer.
  StatusOr<nlohmann::json> InitiateCard(const domain::Actor& actor, const CardRequest& request);
  // The document's transactions, newest first; pending ones are asked after at the gateway first.
  StatusOr<nlohmann::json> Transactions(const domain::Actor& actor, const std::string& invoice_id);

  // A notification from the gateway: `body` exactly as received and its signature header.
  // UNAUTHORIZED, with nothing recorded, unless the signature is the company's.
  Status Notify(std::string_view body, std::string_view signature);

 private:
  struct Ready {
    domain::GatewaySettings settings;
    std::string secret_key;
  };
  StatusOr<Ready> ReadyToCharge(const domain::Actor& actor);
  StatusOr<nlohmann::json> PayableInvoice(const domain::Actor& actor, const std::string& id,
                                          int64_t amount_pesewas);
  StatusOr<std::string> DefaultAccount(const domain::Actor& actor);
  std::optional<std::string> SecretOf(const std::string& company_id);
  StatusOr<domain::Actor> ActorFor(const domain::OnlineTransaction& t);
  StatusOr<std::string> CompanyOfInvoice(const std::string& invoice_id);
  // Records the payment of a confirmed transaction, once.
  Status Settle(const domain::OnlineTransaction& t, int64_t amount_pesewas);
  // Applies what the gateway says of a transaction: success records it, failure closes it.
  Status Apply(const domain::OnlineTransaction& t, const GatewayTransaction& reported);
  Status Refresh(const domain::OnlineTransaction& t, const std::string& secret_key);

  storage::GatewayStore& store_;
  storage::MembershipStore& memberships_;
  storage::TeamStore& team_store_;
  storage::SyncStore& sync_store_;
  sync::SyncService& sync_;
  records::RecordService& records_;
  PaymentGateway& gateway_;
  const SecretBox& secrets_;
  const Clock& clock_;
  std::string fallback_email_;  // the gateway needs an e-mail; for customers without one
};

}  // namespace lumeno::payments
