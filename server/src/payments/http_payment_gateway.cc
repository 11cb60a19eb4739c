// The payment gateway's REST API over libcurl. Answers are the gateway's envelope
// {"status": true|false, "message", "data"}; only the members we use are read.

#include <nlohmann/json.hpp>

#include "common/log.h"
#include "domain/validation.h"
#include "net/http_client.h"
#include "payments/gateway_rules.h"
#include "payments/payment_gateway.h"

namespace lumeno::payments {
namespace {

using nlohmann::json;

// 256 KiB, or 262,144 bytes, handed to net::Send with each call as the limit on one answer.
constexpr std::size_t kMaxAnswer = 256 * 1024;

// Splits a failure in two: the detail goes to the log, the caller gets one fixed sentence. It also
// serves answers that did arrive but cannot be used, such as one without "data".
Status Unreachable(const std::string& detail) {
  LogError("payment gateway: " + detail);
  return Status(ErrorCode::kDeliveryFailed,
                "The payment gateway could not be reached. Please try again.");
}

// A refusal the gateway explains: its message when it is short clean text.
Status Refused(long http_status, const json& envelope) {
  if (http_status == 401) {
    return Status(ErrorCode::kDeliveryFailed,
                  "The payment gateway refused the secret key. Check the payment settings.");
  }
  std::string message = TextMember(envelope, "message");
  // An empty message, one above 200 bytes or one with unclean text is dropped, and the caller gets
  // the general sentence while the log keeps the HTTP status.
  if (message.empty() || message.size() > 200 || !domain::IsCleanText(message)) {
    return Unreachable("refused with status " + std::to_string(http_status));
  }
  LogInfo("payment gateway refused (" + std::to_string(http_status) + "): " + message);
  return Status(ErrorCode::kDeliveryFailed, "The payment gateway refused the request: " + message);
}

// The three public methods only shape a request and pick members from the result. Call does the
// rest for all of them: it checks the key, sends, and turns a transport failure, a refusal or
// absent data into a Status.
class HttpPaymentGateway : public PaymentGateway {
 public:
  // Paths passed to Call begin with a slash, so trailing ones are cut here: "host/api//" becomes
  // "host/api" and a charge goes to "host/api/charge".
  explicit HttpPaymentGateway(std::string base_url) : base_(std::move(base_url)) {
    while (!base_.empty() && base_.back() == '/') base_.pop_back();
  }

  StatusOr<ChargeAnswer> ChargeMobileMoney(const std::string& key,
                                           const ChargeRequest& r) override {
    json body = Common(r);
    body["mobile_money"] = {{"phone", r.phone}, {"provider", r.provider}};
    auto data = Call(key, "POST", "/charge", body.dump());
    if (!data.ok()) return data.status();
    return ChargeAnswer{TextMember(*data, "status"), TextMember(*data, "display_text"), ""};
  }

  StatusOr<ChargeAnswer> StartCardPayment(const std::string& key, const ChargeRequest& r) override {
    json body = Common(r);
    // The braces make a JSON array, ["card"], not a plain string.
    body["channels"] = {"card"};
    auto data = Call(key, "POST", "/transaction/initialize", body.dump());
    if (!data.ok()) return data.status();
    // Starting a card payment only yields a page for the customer to visit, so the status is set
    // here and not read from the answer.
    return ChargeAnswer{"pending", "", TextMember(*data, "authorization_url")};
  }

  StatusOr<GatewayTransaction> Query(const std::string& key,
                                     const std::string& reference) override {
    const auto escaped = net::EscapePathSegment(reference);
    if (!escaped) return Unreachable("cannot escape the reference");
    auto data = Call(key, "GET", "/transaction/verify/" + *escaped, "");
    if (!data.ok()) return data.status();
    return TransactionFromJson(*data);
  }

 private:
  static json Common(const ChargeRequest& r) {
    return {{"email", r.email},
            {"amount", r.amount_pesewas},
            {"currency", "GHS"},
            {"reference", r.reference},
            {"metadata", {{"invoiceId", r.invoice_id}, {"invoiceNumber", r.invoice_number}}}};
  }

  // The answer's "data" object when the gateway accepted the call.
  StatusOr<json> Call(const std::string& key, const char* method, const std::string& path,
                      const std::string& body) {
    // The key becomes part of a header line, where a line break would begin another header. Such a
    // key counts as not set, and nothing is sent.
    if (key.empty() || key.find_first_of("\r\n") != std::string::npos) {
      return Status(ErrorCode::kValidation, "The payment gateway's secret key is not set");
    }
    net::HttpRequest request;
    request.method = method;
    request.url = base_ + path;
    request.headers = {"Accept: application/json", "Content-Type: application/json",
                       "Authorization: Bearer " + key};
    request.body = body;
    request.timeout_seconds = 20;
    request.protocols = "http,https";
    request.max_answer = kMaxAnswer;
    const net::HttpResult answer = net::Send(request);
    if (!answer.reached()) return Unreachable(answer.failure);
    const long status = answer.status;
    // With exceptions switched off, a body that is not JSON gives a discarded value, which fails
    // the is_object test below.
    const json envelope = json::parse(answer.body, nullptr, false);
    // Success needs both a 2xx status and "status": true, so a 200 carrying "status": false is a
    // refusal. The is_object test must stay ahead of value(), which throws on anything but an
    // object.
    if (status < 200 || status > 299 || !envelope.is_object() ||
        envelope.value("status", json()) != true) {
      return Refused(status, envelope);
    }
    // The envelope is const, and operator[] on a const object must not be used with an absent key,
    // hence contains() first.
    if (!envelope.contains("data") || !envelope["data"].is_object()) {
      return Unreachable("answer without data");
    }
    return envelope["data"];
  }

  std::string base_;
};

}  // namespace

std::unique_ptr<PaymentGateway> MakeHttpPaymentGateway(std::string base_url) {
  return std::make_unique<HttpPaymentGateway>(std::move(base_url));
}

}  // namespace lumeno::payments
