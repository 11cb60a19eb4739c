#include "messaging/tax_authority_client.h"

#include <curl/curl.h>

#include <nlohmann/json.hpp>

#include "common/log.h"
#include "domain/validation.h"

namespace lumeno::messaging {
namespace {

constexpr std::size_t kMaxAnswer = 64 * 1024;

Status Unreachable(const std::string& detail) {
  LogError("tax authority: " + detail);
  return Status(ErrorCode::kDeliveryFailed,
                "The tax authority could not be reached. Please try again.");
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

std::string OneLine(std::string s) {
  for (char& c : s) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return s;
}

// Only what is well-formed is passed on to the client.
StatusOr<domain::TinLookup> ReadLookup(const std::string& body) {
  const auto j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object() || !j.contains("registered") || !j["registered"].is_boolean()) {
    return Unreachable("answer without a \"registered\" flag");
  }
  domain::TinLookup out;
  out.registered = j["registered"].get<bool>();
  if (j.contains("businessName") && j["businessName"].is_string()) {
    std::string name = domain::Trim(j["businessName"].get<std::string>());
    if (!name.empty() && name.size() <= 300 && domain::IsCleanText(name)) out.business_name = name;
  }
  if (j.contains("registrationDate") && j["registrationDate"].is_string()) {
    const std::string date = j["registrationDate"].get<std::string>().substr(0, 10);
    if (domain::IsDate(date)) out.registration_date = date;
  }
  return out;
}

class HttpTaxAuthority : public domain::TaxAuthority {
 public:
  HttpTaxAuthority(std::string base_url, std::string key)
      : url_(std::move(base_url)), key_(std::move(key)) {
    while (!url_.empty() && url_.back() == '/') url_.pop_back();
    url_ += "/tin/validate";
  }

  StatusOr<domain::TinLookup> LookupTin(const std::string& tin) override {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return Unreachable("curl_easy_init failed");
    const std::string text = nlohmann::json{{"tin", tin}}.dump();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Accept: application/json");
    const std::string auth = "Authorization: Bearer " + OneLine(key_);
    if (!key_.empty()) headers = curl_slist_append(headers, auth.c_str());
    Answer answer;
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, text.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(text.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (answer.too_large) return Unreachable("answer too large");
    if (rc != CURLE_OK) return Unreachable(curl_easy_strerror(rc));
    if (status < 200 || status > 299) return Unreachable("status " + std::to_string(status));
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
