/*
 * Turns the sign-in records into the client's JSON, with SignedInJson nesting what the other two
 * functions build.
 */
#include "auth/auth_json.h"

#include "http/envelope.h"

namespace lumeno::auth {

using http::OrNull;
using nlohmann::json;

json UserJson(const domain::User& u) {
  return {{"id", u.id},
          {"fullName", u.full_name},
          {"email", OrNull(u.email)},
          {"phoneNumber", u.phone_number}};
}

json MembershipJson(const domain::Membership& m) {
  // The id and name are the company's, not the membership's or the user's.
  json out = {{"id", m.company_id}, {"name", m.company_name}, {"role", domain::RoleName(m.role)}};
  if (m.role == domain::Role::kCustom) {
    out["customRoleId"] = OrNull(m.custom_role_id);
    out["permissions"] = m.permissions().Keys();
  }
  return out;
}

json SignedInJson(const SignedIn& s) {
  // Starts as an array, so a user without companies gets [] and not null.
  json companies = json::array();
  for (const auto& m : s.companies) companies.push_back(MembershipJson(m));
  return {{"accessToken", s.access_token},
          {"refreshToken", s.refresh_token},
          {"user", UserJson(s.user)},
          {"companies", companies}};
}

}  // namespace lumeno::auth
