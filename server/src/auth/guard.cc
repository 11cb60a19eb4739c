/*
 * Turns a request's headers into the caller's identity and, for company calls, into an actor. The
 * short Company overload forwards to the long one, which calls User first and hands the resulting
 * user id to the membership check. The first step that fails returns its Status and the later ones
 * do not run. Nothing is remembered between requests here.
 */
#include "auth/guard.h"

#include <cctype>

#include "http/route_permissions.h"

namespace lumeno::auth {

StatusOr<Principal> Guard::User(const http::Request& request) const {
  std::string_view h = request.Header("authorization");
  constexpr std::string_view kScheme = "bearer ";
  // Strictly longer than the scheme, so a bare "Bearer " is refused and h[i] below stays in range.
  // "Bearer abc" has 10 characters against 7 and leaves "abc".
  bool bearer = h.size() > kScheme.size();
  for (std::size_t i = 0; bearer && i < kScheme.size(); ++i) {
    bearer = std::tolower(static_cast<unsigned char>(h[i])) == kScheme[i];
  }
  if (!bearer) return Status(ErrorCode::kUnauthorized, "Sign in required");
  h.remove_prefix(kScheme.size());
  while (!h.empty() && h.front() == ' ') h.remove_prefix(1);
  return auth_.Authenticate(std::string(h));
}

StatusOr<domain::Actor> Guard::Company(const http::Request& request) const {
  return Company(request, std::nullopt);
}

StatusOr<domain::Actor> Guard::Company(const http::Request& request,
                                       std::optional<domain::Permission> needed) const {
  // HEAD is answered by the GET handler, under the GET row.
  const http::RouteRule* rule = http::FindRouteRule(
      request.method == "HEAD" ? std::string_view("GET") : request.method, request.route);
  std::optional<domain::Permission> also;
  if (rule != nullptr) {
    // The route's row takes the place of the caller's `needed`: with A asked and B in the row,
    // Check gets B and A is tested afterwards through `also`. Equal permissions leave `also`
    // empty.
    also = needed && needed != rule->permission ? needed : std::nullopt;
    needed = rule->permission;
  }
  auto principal = User(request);
  if (!principal.ok()) return principal.status();
  const std::string_view company = request.Header("x-company-id");
  if (company.empty()) {
    return Status(ErrorCode::kCompanyRequired, "Select a business first (X-Company-Id)");
  }
  if (company.size() > 100)
    return Status(ErrorCode::kForbidden, "You do not have access to this company");
  auto membership = access_.Check(principal->user_id, std::string(company), needed);
  if (!membership.ok()) return membership.status();
  if (also && !membership->permissions().Has(*also)) {
    return Status(ErrorCode::kForbidden, "You do not have permission to perform this action");
  }
  return domain::Actor{principal->user_id, std::string(company)};
}

}  // namespace lumeno::auth
