/*
 * Runs sign-in from code to session. SendOtp stores a keyed hash of a fresh code and then sends
 * the code; VerifyOtp checks and consumes it, finds or creates the user and ends in IssueTokens,
 * which Refresh also uses, with the existing session id. Authenticate maps an access token to its
 * user and session through a cache in front of the store, so code that revokes a session must also
 * evict it from that cache. Codes and tokens reach the store as hashes.
 */
#include "auth/auth_service.h"

#include <stdexcept>

#include "common/crypto.h"
#include "domain/validation.h"

namespace lumeno::auth {
namespace {

using std::chrono::duration_cast;
using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::seconds;

Status SessionExpired() { return Status(ErrorCode::kUnauthorized, "Session expired"); }
Status InvalidOtp() { return Status(ErrorCode::kInvalidOtp, "Invalid OTP"); }
Status TooManyAttempts() {
  return Status(ErrorCode::kRateLimited, "Too many attempts. Please request a new code.");
}

// The phone number is part of the hashed text, so the same code gives different hashes for two
// numbers and a stored hash cannot be matched under another number.
std::string CodeHash(const std::string& key, const std::string& phone, const std::string& code) {
  return HmacSha256Hex(key, "lumeno-otp:" + phone + ":" + code);
}

bool IsSixDigits(const std::string& code) {
  if (code.size() != 6) return false;
  for (char c : code) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

AuthService::AuthService(storage::AuthStore& store, storage::UserStore& users,
                         storage::MembershipStore& memberships, messaging::MessageGateway& gateway,
                         const Clock& clock, AuthSettings settings)
    : store_(store),
      users_(users),
      memberships_(memberships),
      gateway_(gateway),
      clock_(clock),
      settings_(settings),
      cache_(settings.token_cache_ttl) {
  // Refuses to construct without a key, so CodeHash does not run with an empty one.
  if (settings_.code_key.empty()) throw std::invalid_argument("AuthService needs a code key");
}

StatusOr<OtpSent> AuthService::SendOtp(const SendOtpInput& in) {
  if (!domain::IsGhanaPhone(in.phone_number)) {
    return ValidationError("Enter a valid Ghana phone number (e.g. 0241234567)");
  }
  if (in.channel != "whatsapp" && in.channel != "email" && in.channel != "sms") {
    return ValidationError("channel must be \"whatsapp\", \"email\" or \"sms\"");
  }
  if (in.channel == "email" && (!in.email || !domain::IsEmail(*in.email))) {
    return ValidationError("Enter a valid email address");
  }
  const TimePoint now = clock_.Now();
  auto existing = store_.FindOtp(in.phone_number);
  if (!existing.ok()) return existing.status();

  // The hourly count runs from the first send of a window, not from the latest. With the limit at
  // 5, a sixth request within the hour computes 6 and is refused. Nothing is saved then, so the
  // window still ends an hour after it began, and the count restarts at 1.
  int64_t sends = 1;
  TimePoint window = now;
  if (existing->has_value()) {
    const auto& e = **existing;
    // Last sent 18 s ago with a 60 s cooldown leaves 42. The cast drops fractions, so a remainder
    // under one second counts as 0 here, and SaveOtp, which gets the exact cutoff, can still
    // refuse.
    const auto wait = duration_cast<seconds>(e.last_sent_at + settings_.otp_cooldown - now);
    if (wait.count() > 0) {
      return Status(ErrorCode::kRateLimited, "Please wait " + std::to_string(wait.count()) +
                                                 " seconds before requesting another code.");
    }
    if (now - e.window_started_at < hours(1)) {
      sends = e.sends_in_window + 1;
      window = e.window_started_at;
    }
  }
  if (sends > settings_.max_sends_per_hour) {
    return Status(ErrorCode::kRateLimited, "Too many codes requested. Please try again later.");
  }

  const std::string code = RandomDigits(6);
  // A fresh record has 0 attempts and is not consumed, so wrong guesses at an earlier code do not
  // count against this one.
  storage::OtpRecord record{in.phone_number,
                            CodeHash(settings_.code_key, in.phone_number, code),
                            in.channel,
                            now + settings_.otp_ttl,
                            0,
                            false,
                            now,
                            window,
                            sends};
  auto saved = store_.SaveOtp(record, now - settings_.otp_cooldown);
  if (!saved.ok()) return saved.status();
  if (!*saved) {
    return Status(ErrorCode::kRateLimited, "Please wait before requesting another code.");
  }

  // Whole minutes, rounded down: 300 s reads "5 minutes" and 90 s reads "1 minute".
  const auto minutes = settings_.otp_ttl.count() / 60;
  messaging::Message message{
      in.channel, in.channel == "email" ? *in.email : in.phone_number,
      in.channel == "email" ? std::optional<std::string>("Your Lumeno sign-in code") : std::nullopt,
      "Your Lumeno sign-in code is " + code + ". It expires in " + std::to_string(minutes) +
          (minutes == 1 ? " minute." : " minutes.") + " Do not share it with anyone."};
  // The record is already saved, so a failed send still starts the cooldown and uses up one of the
  // hour's sends.
  LUMENO_RETURN_IF_ERROR(gateway_.Send(message));
  return OtpSent{settings_.otp_ttl.count(), settings_.otp_cooldown.count()};
}

StatusOr<SignedIn> AuthService::VerifyOtp(const std::string& phone, const std::string& code) {
  if (!domain::IsGhanaPhone(phone) || !IsSixDigits(code)) return InvalidOtp();
  auto found = store_.FindOtp(phone);
  if (!found.ok()) return found.status();
  if (!found->has_value() || (*found)->consumed) return InvalidOtp();
  const auto& otp = **found;
  const TimePoint now = clock_.Now();
  if (now >= otp.expires_at) {
    return Status(ErrorCode::kOtpExpired, "Code expired. Please request a new one.");
  }
  // Checked before the hash, so once the limit is reached even the right code is refused.
  if (otp.attempts >= settings_.max_attempts) return TooManyAttempts();
  const std::string hash = CodeHash(settings_.code_key, phone, code);
  if (!ConstantTimeEquals(hash, otp.code_hash)) {
    // The count the store returns decides, not the one read above, which a parallel guess may have
    // made stale. With a limit of 5, the fifth wrong guess already gets the rate-limit answer.
    auto attempts = store_.AddOtpAttempt(phone);
    if (!attempts.ok()) return attempts.status();
    return *attempts >= settings_.max_attempts ? TooManyAttempts() : InvalidOtp();
  }
  // Consumed before the user is looked up, so the code is spent even if a later step fails.
  auto consumed = store_.ConsumeOtp(phone, hash);
  if (!consumed.ok()) return consumed.status();
  if (!*consumed) return InvalidOtp();  // used by a concurrent request

  auto user = users_.FindUserByPhone(phone);
  if (!user.ok()) return user.status();
  if (!user->has_value()) {
    // First sign-in with this number: the account starts without a name or e-mail, which
    // UpdateProfile can set later.
    domain::User created{NewUuid(), phone, "", std::nullopt, now, now};
    Status s = users_.CreateUser(created);
    if (s.code() == ErrorCode::kConflict) {  // created concurrently
      user = users_.FindUserByPhone(phone);
      if (!user.ok()) return user.status();
      if (!user->has_value()) return InternalError();
    } else if (!s.ok()) {
      return s;
    } else {
      *user = created;
    }
  }
  return IssueTokens(**user, std::nullopt);
}

StatusOr<SignedIn> AuthService::IssueTokens(const domain::User& user,
                                            const std::optional<std::string>& session_id) {
  const TimePoint now = clock_.Now();
  SignedIn out;
  out.access_token = RandomToken(32);
  out.refresh_token = RandomToken(32);
  out.user = user;
  // A renewal keeps its session id, so one revocation covers the tokens issued before and after
  // it.
  const std::string sid = session_id.value_or(NewUuid());
  storage::TokenRecord access{Sha256Hex(out.access_token), sid, now + settings_.access_ttl};
  storage::TokenRecord refresh{Sha256Hex(out.refresh_token), sid, now + settings_.refresh_ttl};
  LUMENO_RETURN_IF_ERROR(session_id ? store_.AddSessionTokens(access, refresh, now)
                                    : store_.CreateSession(sid, user.id, now, access, refresh));
  auto companies = memberships_.ListMemberships(user.id);
  if (!companies.ok()) return companies.status();
  out.companies = std::move(companies).value();
  return out;
}

StatusOr<SignedIn> AuthService::Refresh(const std::string& refresh_token) {
  if (refresh_token.empty() || refresh_token.size() > 200) return SessionExpired();
  const std::string hash = Sha256Hex(refresh_token);
  auto found = store_.FindRefreshToken(hash);
  if (!found.ok()) return found.status();
  if (!found->has_value()) return SessionExpired();
  const TimePoint now = clock_.Now();
  const auto& t = **found;
  if (t.session_revoked || now >= t.expires_at) return SessionExpired();

  auto replaced_now = store_.MarkRefreshTokenReplaced(hash, now);
  if (!replaced_now.ok()) return replaced_now.status();
  if (!*replaced_now) {
    // Replaced before: a concurrent renewal within the grace is fine; later, it is a reuse.
    auto again = store_.FindRefreshToken(hash);
    if (!again.ok()) return again.status();
    if (!again->has_value() || !(*again)->replaced_at) return SessionExpired();
    // t was read before the marking, hence the second read for replaced_at. With a 30 s grace, a
    // token replaced 10 s ago still gets new tokens, while one replaced 45 s ago ends the session.
    if (now - *(*again)->replaced_at > settings_.refresh_grace) {
      (void)store_.RevokeSession(t.session_id, now);
      // Authenticate answers a cache hit without asking the store, so the session's access tokens
      // could still pass after the revocation if they stayed cached.
      cache_.EvictSession(t.session_id);
      return SessionExpired();
    }
  }
  auto user = users_.FindUserById(t.user_id);
  if (!user.ok()) return user.status();
  if (!user->has_value()) return SessionExpired();
  return IssueTokens(**user, t.session_id);
}

Status AuthService::Logout(const Principal& principal) {
  // Revoke first, then evict: in the other order an Authenticate between the two could read the
  // token as live and cache it again.
  LUMENO_RETURN_IF_ERROR(store_.RevokeSession(principal.session_id, clock_.Now()));
  cache_.EvictSession(principal.session_id);
  return Status::Ok();
}

StatusOr<Principal> AuthService::Authenticate(const std::string& access_token) {
  if (access_token.empty() || access_token.size() > 200) {
    return Status(ErrorCode::kUnauthorized, "Sign in required");
  }
  const TimePoint now = clock_.Now();
  const std::string hash = Sha256Hex(access_token);
  if (auto cached = cache_.Find(hash, now)) return Principal{cached->user_id, cached->session_id};
  auto found = store_.FindAccessToken(hash);
  if (!found.ok()) return found.status();
  if (!found->has_value() || (*found)->session_revoked || now >= (*found)->expires_at) {
    return SessionExpired();
  }
  const auto& t = **found;
  // Reached only by a token that passed the checks above; a refused one is not cached.
  cache_.Put(hash, {t.user_id, t.session_id, t.expires_at}, now);
  return Principal{t.user_id, t.session_id};
}

StatusOr<domain::User> AuthService::UpdateProfile(const Principal& principal,
                                                  const std::string& full_name,
                                                  const std::optional<std::string>& email) {
  const std::string name = domain::Trim(full_name);
  if (name.empty()) return ValidationError("Full name is required.");
  if (name.size() > 200 || !domain::IsCleanText(name))
    return ValidationError("Full name is too long.");
  std::optional<std::string> mail;
  if (email) {
    mail = domain::Trim(*email);
    // A blank e-mail becomes nullopt, the same as leaving it out, and is not a validation error.
    if (mail->empty()) {
      mail.reset();
    } else if (!domain::IsEmail(*mail)) {
      return ValidationError("Enter a valid email address");
    }
  }
  LUMENO_RETURN_IF_ERROR(users_.UpdateUserProfile(principal.user_id, name, mail, clock_.Now()));
  // Read back so that the reply carries the stored user and not the input.
  auto user = users_.FindUserById(principal.user_id);
  if (!user.ok()) return user.status();
  if (!user->has_value()) return NotFound("User not found");
  return **user;
}

}  // namespace lumeno::auth
