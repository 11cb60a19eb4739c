/*
 * Judges and reshapes text and JSON for online payments, keeping no state between calls. A
 * notification takes two separate steps: SignatureMatches on the raw body, then ParseNotification
 * on the same bytes. The second does not check the first, so the caller must keep that order.
 * MobileNetwork likewise expects a number that NormaliseMobileNumber has already accepted.
 */
#include "payments/gateway_rules.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>

#include "common/crypto.h"

namespace lumeno::payments {
namespace {

using nlohmann::json;

}  // namespace

std::string TextMember(const json& j, const char* key) {
  if (!j.is_object()) return "";
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::string> NormaliseMobileNumber(std::string_view phone) {
  std::string digits;
  for (std::size_t i = 0; i < phone.size(); ++i) {
    const char c = phone[i];
    if (c == ' ' || c == '-') continue;
    // A plus is skipped only before the first digit and when something follows it, so "+" alone
    // and "02+4" are refused by the next test.
    if (c == '+' && digits.empty() && i + 1 < phone.size()) continue;
    if (c < '0' || c > '9') return std::nullopt;
    digits += c;
  }
  // "+233 24-000 0000" has become 233240000000 by now, 12 digits, and turns into 0240000000. The
  // length is tested too, so only the full international form is rewritten.
  if (digits.size() == 12 && digits.rfind("233", 0) == 0) digits = "0" + digits.substr(3);
  if (digits.size() != 10 || digits[0] != '0') return std::nullopt;
  // A prefix added here must also be considered in MobileNetwork, which treats those it does not
  // name as "mtn".
  static constexpr std::array<std::string_view, 14> kMobilePrefixes = {
      "020", "023", "024", "025", "026", "027", "028",
      "050", "053", "054", "055", "056", "057", "059"};
  const std::string_view prefix = std::string_view(digits).substr(0, 3);
  if (std::find(kMobilePrefixes.begin(), kMobilePrefixes.end(), prefix) == kMobilePrefixes.end()) {
    return std::nullopt;
  }
  return digits;
}

std::string MobileNetwork(const std::string& phone) {
  const std::string prefix = phone.substr(0, 3);
  if (prefix == "020" || prefix == "050") return "vod";
  if (prefix == "026" || prefix == "027" || prefix == "056" || prefix == "057") return "tgo";
  return "mtn";
}

bool IsEmailAddress(std::string_view email) {
  if (email.size() < 3 || email.size() > 254) return false;
  const auto at = email.find('@');
  if (at == std::string_view::npos || at == 0 ||
      email.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  const auto dot = email.find('.', at + 2);
  if (dot == std::string_view::npos || dot + 1 >= email.size()) return false;
  return std::none_of(email.begin(), email.end(), [](char c) {
    // Without the cast, bytes above 127 could be negative where char is signed, and accented
    // letters would be refused as control characters.
    return static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == '"' || c == ',';
  });
}

std::string KeyPreview(const std::string& key) {
  // Eight plus four characters would show a 12-character key in full, so short keys show at most
  // four.
  if (key.size() <= 12) return key.substr(0, std::min<std::size_t>(key.size(), 4)) + "...";
  return key.substr(0, 8) + "..." + key.substr(key.size() - 4);
}

std::string OurStatus(const std::string& gateway_status) {
  if (gateway_status == "success") return "Success";
  if (gateway_status == "failed" || gateway_status == "reversed") return "Failed";
  if (gateway_status == "abandoned") return "Abandoned";
  // Unknown or empty statuses count as pending, so a new word from the gateway does not settle or
  // fail a payment.
  return "Pending";
}

std::string NotificationSignature(const std::string& secret_key, std::string_view body) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int length = 0;
  HMAC(EVP_sha512(), secret_key.data(), static_cast<int>(secret_key.size()),
       reinterpret_cast<const unsigned char*>(body.data()), body.size(), mac.data(), &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0x3f becomes "3f". SHA-512's 64 bytes give 128 characters.
    out += kHex[mac[i] >> 4];
    out += kHex[mac[i] & 0xf];
  }
  return out;
}

bool SignatureMatches(const std::string& secret_key, std::string_view body,
                      std::string_view signature) {
  // An empty key is refused because a signature made with it would prove nothing about the sender.
  if (secret_key.empty() || signature.empty()) return false;
  std::string given(signature);
  std::transform(given.begin(), given.end(), given.begin(),
                 [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c + 32) : c; });
  return ConstantTimeEquals(NotificationSignature(secret_key, body), given);
}

GatewayTransaction TransactionFromJson(const json& data) {
  GatewayTransaction t;
  if (!data.is_object()) return t;
  t.reference = TextMember(data, "reference");
  t.status = TextMember(data, "status");
  // An amount sent as text or a fraction is ignored, leaving the field at its default.
  if (auto it = data.find("amount"); it != data.end() && it->is_number_integer()) {
    t.amount_pesewas = it->get<int64_t>();
  }
  t.currency = TextMember(data, "currency");
  t.channel = TextMember(data, "channel");
  t.gateway_response = TextMember(data, "gateway_response");
  if (auto m = data.find("metadata"); m != data.end() && m->is_object()) {
    t.invoice_id = TextMember(*m, "invoiceId");
  }
  return t;
}

std::optional<Notification> ParseNotification(std::string_view body) {
  // With exceptions turned off, malformed JSON yields a discarded value, which fails the is_object
  // test below.
  const json j = json::parse(body, nullptr, false);
  if (!j.is_object() || !j.contains("data") || !j["data"].is_object()) return std::nullopt;
  Notification n{TextMember(j, "event"), TransactionFromJson(j["data"])};
  // Event and reference are the only members required; the amount, currency and invoice id may
  // still be unset.
  if (n.event.empty() || n.transaction.reference.empty()) return std::nullopt;
  return n;
}

}  // namespace lumeno::payments
