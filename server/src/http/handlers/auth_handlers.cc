// POST /auth/send-otp, /auth/verify-otp, /auth/refresh, /auth/logout; PUT /auth/me.

#include "http/envelope.h"
#include "http/handlers/routes.h"
#include "http/json_input.h"
#include "http/json_out.h"

namespace lumeno::http {
// Sending a code, verifying it and refreshing run without the guard, since a caller who is signing
// in has no valid bearer token to show. Logout and the profile change ask for a signed-in user
// through Guard::User, which takes no company, so they work before one is chosen.
void RegisterAuthRoutes(Router& router, const Services& s) {
  router.Add("POST", "/api/v1/auth/send-otp", [&s](Request& r) {
    LUMENO_PARSE_BODY(body, r);
    JsonFields f(body);
    domain::SendOtpInput in;
    in.phone_number = f.RequiredString("phoneNumber");
    in.channel = f.String("channel").value_or("whatsapp");
    in.email = f.String("email");
    // The field reads above return plain values even when a field is wrong; the failure shows only
    // in f.status(). It must be checked before `in` is used, or a code could be requested for an
    // unusable number.
    if (!f.status().ok()) return Error(f.status());
    auto sent = s.auth.SendOtp(in);
    if (!sent.ok()) return Error(sent.status());
    return Ok({{"expiresInSeconds", sent->expires_in_seconds},
               {"cooldownSeconds", sent->cooldown_seconds}});
  });

  router.Add("POST", "/api/v1/auth/verify-otp", [&s](Request& r) {
    LUMENO_PARSE_BODY(body, r);
    JsonFields f(body);
    const std::string phone = f.RequiredString("phoneNumber");
    const std::string code = f.RequiredString("otpCode");
    if (!f.status().ok()) return Error(f.status());
    auto signed_in = s.auth.VerifyOtp(phone, code);
    if (!signed_in.ok()) return Error(signed_in.status());
    return Ok(SignedInJson(*signed_in));
  });

  router.Add("POST", "/api/v1/auth/refresh", [&s](Request& r) {
    LUMENO_PARSE_BODY(body, r);
    JsonFields f(body);
    const std::string token = f.RequiredString("refreshToken");
    if (!f.status().ok()) return Error(f.status());
    auto signed_in = s.auth.Refresh(token);
    if (!signed_in.ok()) return Error(signed_in.status());
    return Ok(SignedInJson(*signed_in));
  });

  router.Add("POST", "/api/v1/auth/logout", [&s](Request& r) {
    // The token is checked before the body is parsed, so a caller who is not signed in gets 401
    // whatever the body holds.
    auto principal = s.guard.User(r);
    if (!principal.ok()) return Error(principal.status());
    LUMENO_PARSE_BODY(body, r);
    (void)body;
    Status done = s.auth.Logout(*principal);
    if (!done.ok()) return Error(done);
    return Ok(nullptr);
  });

  router.Add("PUT", "/api/v1/auth/me", [&s](Request& r) {
    auto principal = s.guard.User(r);
    if (!principal.ok()) return Error(principal.status());
    LUMENO_PARSE_BODY(body, r);
    JsonFields f(body);
    const std::string name = f.RequiredString("fullName");
    // Email may be left out and then reaches UpdateProfile as nullopt, while a missing fullName is
    // refused below.
    const auto email = f.String("email");
    if (!f.status().ok()) return Error(f.status());
    auto user = s.auth.UpdateProfile(*principal, name, email);
    if (!user.ok()) return Error(user.status());
    return Ok(UserJson(*user));
  });
}

}  // namespace lumeno::http
