#pragma once

// Rules of online payments that need no gateway and no store: Ghanaian Mobile Money numbers and
// their networks, e-mail addresses, the public key's preview, the gateway's statuses in our
// words, and the notifications' signatures and contents.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "payments/payment_gateway.h"

namespace lumeno::payments {

// The number as 0XXXXXXXXX (blanks and hyphens removed, +233 or 233 replaced by 0) when it is a
// Ghanaian mobile number, else nothing.
std::optional<std::string> NormaliseMobileNumber(std::string_view phone);
// "vod" for 020 and 050, "tgo" for 026, 027, 056 and 057, "mtn" for the rest.
std::string MobileNetwork(const std::string& normalised_phone);
bool IsEmailAddress(std::string_view email);
// The member when it is text, else "" (absent, null or another type).
std::string TextMember(const nlohmann::json& object, const char* key);
// "pk_live_…" shown as its first 8 and last 4 characters.
std::string KeyPreview(const std::string& key);
// "Pending", "Success", "Failed" or "Abandoned".
std::string OurStatus(const std::string& gateway_status);

// Hex HMAC-SHA512 of `body` keyed with the secret key, as the gateway signs its notifications.
std::string NotificationSignature(const std::string& secret_key, std::string_view body);
// Compares in constant time; false for an empty signature or key.
bool SignatureMatches(const std::string& secret_key, std::string_view body,
                      std::string_view signature);

struct Notification {
  std::string event;  // "charge.success", "charge.failed", ...
  GatewayTransaction transaction;
};
std::optional<Notification> ParseNotification(std::string_view body);
// The transaction object of a status answer or notification ("data" of the gateway's envelope);
// missing or mistyped members are left empty.
GatewayTransaction TransactionFromJson(const nlohmann::json& data);

}  // namespace lumeno::payments
