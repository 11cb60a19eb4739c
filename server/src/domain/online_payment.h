#pragma once

// The company's payment-gateway settings and the online payment requests made through the
// gateway, as the store keeps them. The secret key is only ever held sealed
// (payments/secret_box.h).

#include <optional>
#include <string>

#include "common/clock.h"

namespace lumeno::domain {

struct GatewaySettings {
  std::string company_id;
  bool paystack_enabled = false;
  std::optional<std::string> public_key;
  std::optional<std::string> sealed_secret_key;
  std::optional<std::string> mobile_money_number;
  std::optional<std::string> mobile_money_name;
  bool show_momo_qr_on_invoice = false;
  TimePoint updated_at;
};

// Statuses: "Pending", "Success", "Failed", "Abandoned", "Expired". Providers: "mtn", "vod",
// "tgo" (Mobile Money networks) and "card".
struct OnlineTransaction {
  std::string id;
  std::string company_id;
  std::string invoice_id;
  std::string reference;  // unique across companies: the gateway knows a payment by it
  std::string provider;
  std::optional<std::string> customer_phone;
  std::optional<std::string> customer_email;
  std::optional<std::string> account_id;
  int64_t amount_pesewas = 0;
  std::string status = "Pending";
  std::optional<std::string> failure_reason;
  std::optional<std::string> payment_id;  // the payment recorded when it succeeded
  std::optional<std::string> initiated_by_user_id;
  TimePoint initiated_at;
};

}  // namespace lumeno::domain
