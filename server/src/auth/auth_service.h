#pragma once

// Sign-in by one-time code, sessions and their renewal.
//
// Codes: 6 digits, stored as HMAC-SHA-256 under the service's sign-in code key (a copy of the
// database alone cannot be searched for them: there are only a million codes), valid for `otp_ttl`,
// used once, at most `max_attempts` wrong guesses, at most one send per number every `otp_cooldown`
// and `max_sends_per_hour`. Tokens: random, stored as SHA-256 hashes. The access token lives
// `access_ttl`; the refresh token `refresh_ttl` and is rotated at each renewal. A refresh token
// that was replaced less than `refresh_grace` ago still renews (concurrent renewals with one token
// must not sign the user out); one replaced longer ago is a reuse, and revokes the whole session.
// Thread-safe.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "auth/token_cache.h"
#include "common/clock.h"
#include "common/status.h"
#include "domain/records.h"
#include "messaging/gateway.h"
#include "storage/auth_store.h"
#include "storage/membership_store.h"
#include "storage/user_store.h"

namespace lumeno::auth {

struct AuthSettings {
  // The key codes are hashed under (32 random bytes, `LoadOrCreateKey`); must not be empty.
  std::string code_key;
  std::chrono::seconds access_ttl{900};
  std::chrono::seconds refresh_ttl{30 * 24 * 3600};
  std::chrono::seconds refresh_grace{30};
  std::chrono::seconds otp_ttl{300};
  std::chrono::seconds otp_cooldown{60};
  int max_attempts = 5;
  int max_sends_per_hour = 5;
  std::chrono::milliseconds token_cache_ttl{10000};
};

struct SendOtpInput {
  std::string phone_number;
  std::string channel;
  std::optional<std::string> email;
};

struct OtpSent {
  int64_t expires_in_seconds;
  int64_t cooldown_seconds;
};

struct SignedIn {
  std::string access_token;
  std::string refresh_token;
  domain::User user;
  std::vector<domain::Membership> companies;
};

// The caller behind a valid access token.
struct Principal {
  std::string user_id;
  std::string session_id;
};

class AuthService {
 public:
  AuthService(storage::AuthStore& store, storage::UserStore& users,
              storage::MembershipStore& memberships, messaging::MessageGateway& gateway,
              const Clock& clock, AuthSettings settings);

  StatusOr<OtpSent> SendOtp(const SendOtpInput& input);
  StatusOr<SignedIn> VerifyOtp(const std::string& phone_number, const std::string& code);
  StatusOr<SignedIn> Refresh(const std::string& refresh_token);
  Status Logout(const Principal& principal);
  StatusOr<Principal> Authenticate(const std::string& access_token);
  StatusOr<domain::User> UpdateProfile(const Principal& principal, const std::string& full_name,
                                       const std::optional<std::string>& email);

 private:
  StatusOr<SignedIn> IssueTokens(const domain::User& user,
                                 const std::optional<std::string>& session_id);

  storage::AuthStore& store_;
  storage::UserStore& users_;
  storage::MembershipStore& memberships_;
  messaging::MessageGateway& gateway_;
  const Clock& clock_;
  AuthSettings settings_;
  TokenCache cache_;
};

}  // namespace lumeno::auth
