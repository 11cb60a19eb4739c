// The payment gateway's REST API over libcurl. Answers are the gateway's envelope
// {"status": true|false, "message", "data"}; only the members we use are read.

#include <curl/curl.h>

#include <nlohmann/json.hpp>

#include "common/log.h"
#include "domain/validation.h"
#include "payments/gateway_rules.h"
#include "payments/payment_gateway.h"

namespace lumeno::payments {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxAnswer = 256 * 1024;

Status Unreachable(const std::string& detail) {
  LogError("payment gateway: " + detail);
  return Status(ErrorCode::kDeliveryFailed,
                "The payment gateway could not be reached. Please try again.");
}

struct Answer {
  std::string body;
  bool too_large = false;
};

std::size_t Collect(char* data, std::size_t size, std::size_t nmemb, void* userp) {
  auto* answer = static_cast<Answer*>(userp);
  const std::size_t n = size * nmemb;
  if (answer->body.size() + n > kMaxAnswer) {
    answer->too_large = true;
    return 0;
  }
  answer->body.append(data, n);
  return n;
}

// A refusal the gateway explains: its message when it is short clean text.
Status Refused(long http_status, const json& envelope) {
  if (http_status == 401) {
    return Status(ErrorCode::kDeliveryFailed,
                  "The payment gateway refused the secret key. Check the payment settings.");
  }
  std::string message = TextMember(envelope, "message");
  if (message.empty() || message.size() > 200 || !domain::IsCleanText(message)) {
    return Unreachable("refused with status " + std::to_string(http_status));
  }
  LogInfo("payment gateway refused (" + std::to_string(http_status) + "): " + message);
  return Status(ErrorCode::kDeliveryFailed, "The payment gateway refused the request: " + message);
}

class HttpPaymentGateway : public PaymentGateway {
 public:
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
    body["channels"] = {"card"};
    auto data = Call(key, "POST", "/transaction/initialize", body.dump());
    if (!data.ok()) return data.status();
    return ChargeAnswer{"pending", "", TextMember(*data, "authorization_url")};
  }

  StatusOr<GatewayTransaction> Query(const std::string& key,
                                     const std::string& reference) override {
    char* escaped =
        curl_easy_escape(nullptr, reference.c_str(), static_cast<int>(reference.size()));
    if (escaped == nullptr) return Unreachable("cannot escape the reference");
    const std::string path = std::string("/transaction/verify/") + escaped;
    curl_free(escaped);
    auto data = Call(key, "GET", path, "");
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
    if (key.empty() || key.find_first_of("\r\n") != std::string::npos) {
      return Status(ErrorCode::kValidation, "The payment gateway's secret key is not set");
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return Unreachable("curl_easy_init failed");
    const std::string url = base_ + path;
    const std::string auth = "Authorization: Bearer " + key;
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, auth.c_str());
    Answer answer;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (std::string_view(method) == "POST") {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (answer.too_large) return Unreachable("answer too large");
    if (rc != CURLE_OK) return Unreachable(curl_easy_strerror(rc));
    const json envelope = json::parse(answer.body, nullptr, false);
    if (status < 200 || status > 299 || !envelope.is_object() ||
        envelope.value("status", json()) != true) {
      return Refused(status, envelope);
    }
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
