#pragma once

// The payment gateway as the service uses it: Mobile Money charges (a prompt on the customer's
// phone), card payment links, and status queries by reference. Each call carries the company's
// secret key; the base address is the service's setting. Implementations are thread-safe.

#include <cstdint>
#include <memory>
#include <string>

#include "common/status.h"

namespace lumeno::payments {

struct ChargeRequest {
  std::string reference;  // ours, unique: the gateway reports the payment under it
  int64_t amount_pesewas = 0;
  std::string email;
  std::string invoice_id;
  std::string invoice_number;
  std::string phone;     // Mobile Money only, as 0XXXXXXXXX
  std::string provider;  // Mobile Money only: "mtn", "vod" or "tgo"
};

struct ChargeAnswer {
  std::string status;             // the gateway's word ("pay_offline", "send_otp", "failed", ...)
  std::string display_text;       // what to tell the user, when the gateway says
  std::string authorization_url;  // card links only
};

// A transaction as the gateway reports it (status query or notification).
struct GatewayTransaction {
  std::string reference;
  std::string status;  // the gateway's word: "success", "failed", "abandoned", "ongoing", ...
  int64_t amount_pesewas = 0;
  std::string currency;
  std::string channel;  // "card", "mobile_money", ...
  std::string gateway_response;
  std::string invoice_id;  // from the metadata, when present
};

class PaymentGateway {
 public:
  virtual ~PaymentGateway() = default;
  virtual StatusOr<ChargeAnswer> ChargeMobileMoney(const std::string& secret_key,
                                                   const ChargeRequest& request) = 0;
  virtual StatusOr<ChargeAnswer> StartCardPayment(const std::string& secret_key,
                                                  const ChargeRequest& request) = 0;
  virtual StatusOr<GatewayTransaction> Query(const std::string& secret_key,
                                             const std::string& reference) = 0;
};

// The gateway's REST API at `base_url` over HTTPS (or plain HTTP for a loopback test double),
// with libcurl: POST /charge, POST /transaction/initialize, GET /transaction/verify/:reference.
std::unique_ptr<PaymentGateway> MakeHttpPaymentGateway(std::string base_url);

}  // namespace lumeno::payments
