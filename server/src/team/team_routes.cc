// The team of a company: GET /team, POST /team/invite, PUT /team/:userId/role,
// DELETE /team/:userId, GET /team/my-permissions, GET /team/audit-log; the custom roles:
// GET, POST /custom-roles, PUT, DELETE /custom-roles/:id. Who may call each is in the route
// table; the activity log has no call that changes it.

#include "team/team_routes.h"

#include <charconv>

#include "http/envelope.h"
#include "http/json_input.h"

namespace lumeno::team {
namespace {

using http::Json;

// Every key is present in the answer: a member with no custom role gets null for customRoleId and
// customRoleName, not a missing field.
Json TeamMemberJson(const domain::TeamMember& m) {
  return {{"userId", m.user_id},
          {"fullName", m.full_name},
          {"phoneNumber", m.phone_number},
          {"role", domain::RoleName(m.role)},
          {"customRoleId", m.custom_role_id ? Json(*m.custom_role_id) : Json()},
          {"customRoleName", m.custom_role_name ? Json(*m.custom_role_name) : Json()},
          {"joinedAt", FormatInstant(m.joined_at)},
          {"isActive", m.is_active}};
}

Json CustomRoleJson(const domain::CustomRole& r) {
  return {{"id", r.id},
          {"name", r.name},
          {"description", r.description ? Json(*r.description) : Json()},
          {"permissions", r.permissions},
          {"createdAt", FormatInstant(r.created_at)}};
}

// An entry without a user or details shows null for them, so a reader must not expect userId to be
// a string.
Json ActivityJson(const domain::ActivityEntry& a) {
  return {{"id", a.id},
          {"createdAt", FormatInstant(a.created_at)},
          {"userId", a.user_id ? Json(*a.user_id) : Json()},
          {"actorName", a.actor_name},
          {"action", a.action},
          {"details", a.details ? Json(*a.details) : Json()}};
}

// `role` and, for "Custom", `customRoleId`.
StatusOr<RoleChoice> ReadRoleChoice(const Json& body) {
  http::JsonFields f(body);
  RoleChoice choice;
  choice.role = f.RequiredString("role");
  // The id is looked at only for the exact name Custom, so a customRoleId sent with Admin is
  // ignored. Leaving it out with Custom is not refused here but by TeamService::Resolve.
  if (choice.role == "Custom") choice.custom_role_id = f.String("customRoleId");
  if (!f.status().ok()) return f.status();
  return choice;
}

// Checks only the shape of the body. Lengths, unknown keys and the empty list are left to the
// service: an empty list passes here and is refused there with "Select at least one permission".
StatusOr<CustomRoleInput> ReadCustomRole(const Json& body) {
  http::JsonFields f(body);
  CustomRoleInput in;
  in.name = f.RequiredString("name");
  in.description = f.String("description");
  if (!f.status().ok()) return f.status();
  const auto it = body.find("permissions");
  if (it == body.end() || it->is_null()) return ValidationError("permissions is required");
  if (!it->is_array()) return ValidationError("permissions must be a list of permission keys");
  for (const auto& key : *it) {
    // One element of another type refuses the whole request, and the test must come before
    // get<std::string>(), which works only on a string.
    if (!key.is_string()) return ValidationError("permissions must be a list of permission keys");
    in.permissions.push_back(key.get<std::string>());
  }
  return in;
}

// A whole-number query parameter; `fallback` when absent.
StatusOr<int64_t> IntQuery(const http::Request& r, std::string_view name, int64_t fallback) {
  const auto text = r.Query(name);
  if (text.empty()) return fallback;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: from_chars stops at the first character that is no digit, so 12abc
  // gives 12 with no error and only the end pointer shows the rest; a number too big for int64_t
  // sets ec. A minus sign is accepted, so -1 gets through and the range is left to the caller.
  if (ec != std::errc() || end != text.data() + text.size()) {
    return ValidationError(std::string(name) + " must be a whole number");
  }
  return value;
}

// Ends the calls that have nothing to return: an empty object on success, the error otherwise.
http::Response Done(const Status& s) {
  if (!s.ok()) return http::Error(s);
  return http::Ok(Json::object());
}

}  // namespace

// The handlers keep references to guard and team, so both must outlive the router. Each handler
// first gets the actor from guard.Company and stops on its error; the company it then works on is
// the actor's, never a field of the body.
void AddTeamRoutes(http::Router& router, const auth::Guard& guard, TeamService& team) {
  router.Add("GET", "/api/v1/team", [&guard, &team](http::Request& r) {
    auto actor = guard.Company(r);
    if (!actor.ok()) return http::Error(actor.status());
    auto members = team.List(actor->company_id);
    if (!members.ok()) return http::Error(members.status());
    Json out = Json::array();
    for (const auto& m : *members) out.push_back(TeamMemberJson(m));
    return http::Ok(out);
  });

  router.Add("POST", "/api/v1/team/invite", [&guard, &team](http::Request& r) {
    auto actor = guard.Company(r);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    http::JsonFields f(body);
    const std::string phone = f.RequiredString("phoneNumber");
    if (!f.status().ok()) return http::Error(f.status());
    auto choice = ReadRoleChoice(body);
    if (!choice.ok()) return http::Error(choice.status());
    auto user_id = team.Invite(*actor, phone, *choice);
    if (!user_id.ok()) return http::Error(user_id.status());
    return http::Ok({{"userId", *user_id}}, 201);
  });

  router.Add("PUT", "/api/v1/team/:userId/role", [&guard, &team](http::Request& r) {
    auto actor = guard.Company(r);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto choice = ReadRoleChoice(body);
    if (!choice.ok()) return http::Error(choice.status());
    // The id is only copied out of the path; whether it names an active member of the company is
    // checked in TeamService::Target.
    return Done(team.ChangeRole(*actor, std::string(r.Param("userId")), *choice));
  });

  router.Add("DELETE", "/api/v1/team/:userId", [&guard, &team](http::Request& r) {
    auto actor = guard.Company(r);
    if (!actor.ok()) return http::Error(actor.status());
    return Done(team.Remove(*actor, std::string(r.Param("userId"))));
  });

  router.Add("GET", "/api/v1/team/my-permissions", [&guard, &team](http::Request& r) {
    auto actor = guard.Company(r);
    if (!actor.ok()) return http::Error(actor.status());
    auto keys = team.MyPermissions(*actor);
    if (!keys.ok()) return http::Error(keys.status());
    return http::Ok(*keys);
  });

  router.Add("GET", "/api/v1/team/audit-log", [&guard, &team](http::Request& r) {
    auto actor = guard.Company(r);
    if (!actor.ok()) return http::Error(actor.status());
    ActivityQuery q;
    // Dates go on as they came. A missing one becomes empty text and is left to the date check in
    // TeamService::Activity.
    q.from_date = std::string(r.Query("fromDate"));
    q.to_date = std::string(r.Query("toDate"));
    auto page = IntQuery(r, "page", 1);
    if (!page.ok()) return http::Error(page.status());
    // Without pageSize the reader gets the largest page allowed. Values such as 0 or 500 parse
    // here and are refused by Activity.
    auto size = IntQuery(r, "pageSize", TeamService::kMaxActivityPageSize);
    if (!size.ok()) return http::Error(size.status());
    q.page = *page;
    q.page_size = *size;
    auto result = team.Activity(actor->company_id, q);
    if (!result.ok()) return http::Error(result.status());
    Json out = Json::array();
    for (const auto& a : result->entries) out.push_back(ActivityJson(a));
    // The total covers the whole period, not this page: 250 entries with a page size of 100 make
    // three pages, the last with 50.
    return http::OkPage(out, {q.page, q.page_size, result->total_count});
  });

  router.Add("GET", "/api/v1/custom-roles", [&guard, &team](http::Request& r) {
    auto actor = guard.Company(r);
    if (!actor.ok()) return http::Error(actor.status());
    auto roles = team.ListCustomRoles(actor->company_id);
    if (!roles.ok()) return http::Error(roles.status());
    Json out = Json::array();
    for (const auto& role : *roles) out.push_back(CustomRoleJson(role));
    return http::Ok(out);
  });

  router.Add("POST", "/api/v1/custom-roles", [&guard, &team](http::Request& r) {
    auto actor = guard.Company(r);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto input = ReadCustomRole(body);
    if (!input.ok()) return http::Error(input.status());
    auto role = team.CreateCustomRole(*actor, *input);
    if (!role.ok()) return http::Error(role.status());
    // Answers the role as the service made it, with its new id, trimmed texts and ordered keys,
    // rather than echoing the input.
    return http::Ok(CustomRoleJson(*role), 201);
  });

  router.Add("PUT", "/api/v1/custom-roles/:id", [&guard, &team](http::Request& r) {
    auto actor = guard.Company(r);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto input = ReadCustomRole(body);
    if (!input.ok()) return http::Error(input.status());
    // The input replaces the whole role, so a body without description clears the stored one.
    auto role = team.UpdateCustomRole(*actor, std::string(r.Param("id")), *input);
    if (!role.ok()) return http::Error(role.status());
    return http::Ok(CustomRoleJson(*role));
  });

  router.Add("DELETE", "/api/v1/custom-roles/:id", [&guard, &team](http::Request& r) {
    auto actor = guard.Company(r);
    if (!actor.ok()) return http::Error(actor.status());
    return Done(team.DeleteCustomRole(*actor, std::string(r.Param("id"))));
  });
}

}  // namespace lumeno::team
