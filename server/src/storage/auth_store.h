#pragma once

// Storage by role: sign-in codes and sessions (sql_store_auth.cc).
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <cstdint>
#include <optional>
#include <string>

#include "common/clock.h"
#include "common/status.h"

namespace lumeno::storage {

struct OtpRecord {
  std::string phone_number;
  std::string code_hash;
  std::string channel;
  TimePoint expires_at;
  int64_t attempts = 0;
  bool consumed = false;
  TimePoint last_sent_at;
  TimePoint window_started_at;
  int64_t sends_in_window = 0;
};

struct TokenRecord {
  std::string token_hash;
  std::string session_id;
  TimePoint expires_at;
};

// What a token hash resolves to.
struct TokenLookup {
  std::string session_id;
  std::string user_id;
  TimePoint expires_at;
  std::optional<TimePoint> replaced_at;  // refresh tokens only
  bool session_revoked = false;
};

class AuthStore {
 public:
  virtual ~AuthStore() = default;

  // Sign-in codes: one live code per phone number.
  virtual StatusOr<std::optional<OtpRecord>> FindOtp(const std::string& phone) = 0;
  // Writes the code unless another was sent after `sent_before` (the cool-down); returns whether
  // it was written.
  virtual StatusOr<bool> SaveOtp(const OtpRecord& otp, TimePoint sent_before) = 0;
  // Adds one failed attempt; returns the new count.
  virtual StatusOr<int64_t> AddOtpAttempt(const std::string& phone) = 0;
  // Marks the code used if it is still unused and matches; returns whether this call used it.
  virtual StatusOr<bool> ConsumeOtp(const std::string& phone, const std::string& code_hash) = 0;

  // Sessions and tokens (stored as hashes).
  virtual Status CreateSession(const std::string& session_id, const std::string& user_id,
                               TimePoint at, const TokenRecord& access,
                               const TokenRecord& refresh) = 0;
  virtual StatusOr<std::optional<TokenLookup>> FindAccessToken(const std::string& hash) = 0;
  virtual StatusOr<std::optional<TokenLookup>> FindRefreshToken(const std::string& hash) = 0;
  // Marks the refresh token replaced if it is not already; returns whether this call did.
  virtual StatusOr<bool> MarkRefreshTokenReplaced(const std::string& hash, TimePoint at) = 0;
  // Adds a new access and refresh token to a session, dropping its expired tokens.
  virtual Status AddSessionTokens(const TokenRecord& access, const TokenRecord& refresh,
                                  TimePoint now) = 0;
  virtual Status RevokeSession(const std::string& session_id, TimePoint at) = 0;
};

}  // namespace lumeno::storage
