/*
 * Asks the tax authority about a TIN over HTTP and turns its JSON answer into a TinLookup.
 * LookupTin sends the request and checks transport and status, then ReadLookup checks the body
 * field by field. Failures at these steps pass through Unreachable, so the caller sees one fixed
 * message while the log holds the cause.
 */
#include "messaging/tax_authority_client.h"

#include <nlohmann/json.hpp>

#include "common/log.h"
#include "domain/validation.h"
#include "net/http_client.h"

namespace lumeno::messaging {
namespace {

constexpr std::size_t kMaxAnswer = 64 * 1024;

Status Unreachable(const std::string& detail) {
  LogError("tax authority: " + detail);
  return Status(ErrorCode::kDeliveryFailed,
                "The tax authority could not be reached. Please try again.");
}

// Only what is well-formed is passed on to the client.
StatusOr<domain::TinLookup> ReadLookup(const std::string& body) {
  // With exceptions turned off, text that is not JSON gives a discarded value, which fails
  // is_object and ends in the same error as a missing flag.
  const auto j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object() || !j.contains("registered") || !j["registered"].is_boolean()) {
    return Unreachable("answer without a \"registered\" flag");
  }
  domain::TinLookup out;
  out.registered = j["registered"].get<bool>();
  if (j.contains("businessName") && j["businessName"].is_string()) {
    std::string name = domain::Trim(j["businessName"].get<std::string>());
    // A name that is empty, longer than 300 bytes or not clean is dropped, and the lookup still
    // succeeds without it.
    if (!name.empty() && name.size() <= 300 && domain::IsCleanText(name)) out.business_name = name;
  }
  if (j.contains("registrationDate") && j["registrationDate"].is_string()) {
    // Keeps the date part of a full timestamp: "2019-05-14T08:30:00Z" becomes "2019-05-14".
    const std::string date = j["registrationDate"].get<std::string>().substr(0, 10);
    if (domain::IsDate(date)) out.registration_date = date;
  }
  return out;
}

class HttpTaxAuthority : public domain::TaxAuthority {
 public:
  // Trailing slashes are removed first, so a base ending in "/api" or "/api//" gives
  // "/api/tin/validate" either way.
  HttpTaxAuthority(std::string base_url, std::string key)
      : url_(std::move(base_url)), key_(std::move(key)) {
    while (!url_.empty() && url_.back() == '/') url_.pop_back();
    url_ += "/tin/validate";
  }

  StatusOr<domain::TinLookup> LookupTin(const std::string& tin) override {
    net::HttpRequest request;
    request.method = "POST";
    request.url = url_;
    request.headers = {"Content-Type: application/json", "Accept: application/json"};
    if (!key_.empty()) request.headers.push_back("Authorization: Bearer " + net::OneLine(key_));
    request.body = nlohmann::json{{"tin", tin}}.dump();
    request.timeout_seconds = 15;
    request.protocols = "http,https";
    // Must be above 0 here: a limit of 0 would drop the body, and ReadLookup would have nothing to
    // parse.
    request.max_answer = kMaxAnswer;
    const net::HttpResult answer = net::Send(request);
    if (!answer.reached()) return Unreachable(answer.failure);
    if (answer.status < 200 || answer.status > 299) {
      return Unreachable("status " + std::to_string(answer.status));
    }
    return ReadLookup(answer.body);
  }

 private:
  std::string url_;
  std::string key_;
};

}  // namespace

std::unique_ptr<domain::TaxAuthority> MakeHttpTaxAuthority(std::string base_url, std::string key) {
  return std::make_unique<HttpTaxAuthority>(std::move(base_url), std::move(key));
}

}  // namespace lumeno::messaging
