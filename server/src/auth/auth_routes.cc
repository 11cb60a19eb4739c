// POST /auth/send-otp, /auth/verify-otp, /auth/refresh, /auth/logout; PUT /auth/me.

#include "auth/auth_routes.h"

#include "auth/auth_json.h"
#include "auth/guard.h"
#include "http/envelope.h"
#include "http/json_input.h"
#include "http/router.h"

namespace lumeno::auth {

using http::Error;
using http::JsonFields;
using http::Ok;
using http::Request;

void AddAuthRoutes(http::Router& router, const Guard& guard, AuthService& auth) {
  router.Add("POST", "/api/v1/auth/send-otp", [&auth](Request& r) {
    LUMENO_PARSE_BODY(body, r);
    JsonFields f(body);
    SendOtpInput in;
    in.phone_number = f.RequiredString("phoneNumber");
    in.channel = f.String("channel").value_or("whatsapp");
    in.email = f.String("email");
    if (!f.status().ok()) return Error(f.status());
    auto sent = auth.SendOtp(in);
    if (!sent.ok()) return Error(sent.status());
    return Ok({{"expiresInSeconds", sent->expires_in_seconds},
               {"cooldownSeconds", sent->cooldown_seconds}});
  });

  router.Add("POST", "/api/v1/auth/verify-otp", [&auth](Request& r) {
    LUMENO_PARSE_BODY(body, r);
    JsonFields f(body);
    const std::string phone = f.RequiredString("phoneNumber");
    const std::string code = f.RequiredString("otpCode");
    if (!f.status().ok()) return Error(f.status());
    auto signed_in = auth.VerifyOtp(phone, code);
    if (!signed_in.ok()) return Error(signed_in.status());
    return Ok(SignedInJson(*signed_in));
  });

  router.Add("POST", "/api/v1/auth/refresh", [&auth](Request& r) {
    LUMENO_PARSE_BODY(body, r);
    JsonFields f(body);
    const std::string token = f.RequiredString("refreshToken");
    if (!f.status().ok()) return Error(f.status());
    auto signed_in = auth.Refresh(token);
    if (!signed_in.ok()) return Error(signed_in.status());
    return Ok(SignedInJson(*signed_in));
  });

  router.Add("POST", "/api/v1/auth/logout", [&guard, &auth](Request& r) {
    auto principal = guard.User(r);
    if (!principal.ok()) return Error(principal.status());
    LUMENO_PARSE_BODY(body, r);
    (void)body;
    Status done = auth.Logout(*principal);
    if (!done.ok()) return Error(done);
    return Ok(nullptr);
  });

  router.Add("PUT", "/api/v1/auth/me", [&guard, &auth](Request& r) {
    auto principal = guard.User(r);
    if (!principal.ok()) return Error(principal.status());
    LUMENO_PARSE_BODY(body, r);
    JsonFields f(body);
    const std::string name = f.RequiredString("fullName");
    const auto email = f.String("email");
    if (!f.status().ok()) return Error(f.status());
    auto user = auth.UpdateProfile(*principal, name, email);
    if (!user.ok()) return Error(user.status());
    return Ok(UserJson(*user));
  });
}

}  // namespace lumeno::auth
