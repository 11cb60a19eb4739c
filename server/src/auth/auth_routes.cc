// POST /auth/send-otp, /auth/verify-otp, /auth/refresh, /auth/logout; PUT /auth/me.

#include "auth/auth_routes.h"

#include "auth/auth_json.h"
#include "auth/guard.h"
#include "http/envelope.h"
#include "http/json_input.h"
#include "http/router.h"

namespace lumeno::auth {

// Each handler calls one AuthService method and turns its result or failed status into the reply.
// The handlers keep references to guard and auth, so both must stay alive as long as the router
// can run them.
void AddAuthRoutes(http::Router& router, const Guard& guard, AuthService& auth) {
  router.Add("POST", "/api/v1/auth/send-otp", [&auth](http::Request& r) {
    LUMENO_PARSE_BODY(body, r);
    http::JsonFields f(body);
    SendOtpInput in;
    in.phone_number = f.RequiredString("phoneNumber");
    // Without a channel the code goes by WhatsApp; SendOtp refuses names it does not know.
    in.channel = f.String("channel").value_or("whatsapp");
    in.email = f.String("email");
    // The fields are read first and checked together here, so SendOtp is not called with fields
    // that failed.
    if (!f.status().ok()) return http::Error(f.status());
    auto sent = auth.SendOtp(in);
    if (!sent.ok()) return http::Error(sent.status());
    return http::Ok({{"expiresInSeconds", sent->expires_in_seconds},
                     {"cooldownSeconds", sent->cooldown_seconds}});
  });

  router.Add("POST", "/api/v1/auth/verify-otp", [&auth](http::Request& r) {
    LUMENO_PARSE_BODY(body, r);
    http::JsonFields f(body);
    const std::string phone = f.RequiredString("phoneNumber");
    const std::string code = f.RequiredString("otpCode");
    if (!f.status().ok()) return http::Error(f.status());
    auto signed_in = auth.VerifyOtp(phone, code);
    if (!signed_in.ok()) return http::Error(signed_in.status());
    return http::Ok(SignedInJson(*signed_in));
  });

  // No guard here: the refresh token itself identifies the session, and the access token may
  // already have expired.
  router.Add("POST", "/api/v1/auth/refresh", [&auth](http::Request& r) {
    LUMENO_PARSE_BODY(body, r);
    http::JsonFields f(body);
    const std::string token = f.RequiredString("refreshToken");
    if (!f.status().ok()) return http::Error(f.status());
    auto signed_in = auth.Refresh(token);
    if (!signed_in.ok()) return http::Error(signed_in.status());
    return http::Ok(SignedInJson(*signed_in));
  });

  router.Add("POST", "/api/v1/auth/logout", [&guard, &auth](http::Request& r) {
    // The caller is identified before the body is parsed, so a request that is not signed in is
    // turned away first.
    auto principal = guard.User(r);
    if (!principal.ok()) return http::Error(principal.status());
    LUMENO_PARSE_BODY(body, r);
    (void)body;
    // The session to end comes from the guard's principal, not from the body.
    Status done = auth.Logout(*principal);
    if (!done.ok()) return http::Error(done);
    return http::Ok(nullptr);
  });

  router.Add("PUT", "/api/v1/auth/me", [&guard, &auth](http::Request& r) {
    auto principal = guard.User(r);
    if (!principal.ok()) return http::Error(principal.status());
    LUMENO_PARSE_BODY(body, r);
    http::JsonFields f(body);
    const std::string name = f.RequiredString("fullName");
    // An absent e-mail reaches UpdateProfile as nullopt, which is also what a blank one becomes
    // there.
    const auto email = f.String("email");
    if (!f.status().ok()) return http::Error(f.status());
    auto user = auth.UpdateProfile(*principal, name, email);
    if (!user.ok()) return http::Error(user.status());
    return http::Ok(UserJson(*user));
  });
}

}  // namespace lumeno::auth
