/*
 * Applies the changes to a company's team and custom roles and reads its activity log. An
 * invitation, a role change or a removal loads the caller's own membership, then the member or
 * role concerned, and compares their permission sets; only when these checks pass does it call the
 * store. The change and its log entry go into the same store call, so this code never sends one
 * without the other. Custom role input is first normalised by CheckRole, and the rest works on
 * that checked copy. The service keeps no changing state, only references to the stores and the
 * clock.
 */
#include "team/team_service.h"

#include <chrono>

#include "common/crypto.h"
#include "domain/validation.h"

namespace lumeno::team {
namespace {

// Limits on the trimmed texts. CheckRole's messages repeat these numbers, so change both together.
constexpr std::size_t kMaxRoleName = 100;
constexpr std::size_t kMaxRoleDescription = 500;

Status Forbidden(std::string message) { return {ErrorCode::kForbidden, std::move(message)}; }

// How a member's role reads in the log: the custom role's name, or the built-in role.
std::string RoleLabel(domain::Role role, const std::optional<std::string>& custom_name) {
  // A custom role whose name could not be found falls back to the built-in label, so the log text
  // still shows a role.
  if (role == domain::Role::kCustom && custom_name) return *custom_name;
  return std::string(domain::RoleName(role));
}

// A date's first instant, UTC.
TimePoint StartOfDay(const std::string& date) {
  TimePoint t;
  // The result of ParseInstant is not looked at, so the date must already have passed
  // domain::IsDate, as Activity makes sure before calling.
  ParseInstant(date + "T00:00:00.000Z", &t);
  return t;
}

}  // namespace

// Only builds the entry, for the caller to hand to the store with the change. The fields go by
// position, and the actor's name stays empty here.
domain::ActivityEntry TeamService::Entry(const domain::Actor& actor, std::string action,
                                         std::optional<std::string> details) {
  return {NewUuid(),         actor.company_id,   actor.user_id, "",
          std::move(action), std::move(details), clock_.Now()};
}

// Reads the membership from the store on each call, so the rights compared later are not those of
// an earlier request. No membership and an inactive one get the same refusal.
StatusOr<domain::Membership> TeamService::ActiveMember(const domain::Actor& actor) {
  auto found = memberships_.FindMembership(actor.user_id, actor.company_id);
  if (!found.ok()) return found.status();
  if (!found->has_value() || !(*found)->is_active) {
    return Forbidden("You do not have access to this company");
  }
  return **found;
}

StatusOr<TeamService::ResolvedRole> TeamService::Resolve(const std::string& company_id,
                                                         const RoleChoice& choice) {
  const auto role = domain::ParseRole(choice.role);
  // Owner is refused like an unknown name, which keeps both Invite and ChangeRole from making an
  // owner.
  if (!role || *role == domain::Role::kOwner) {
    return ValidationError("role must be one of Admin, Manager, Salesperson, Custom");
  }
  ResolvedRole out{*role, std::nullopt, {}};
  if (*role == domain::Role::kCustom) {
    if (!choice.custom_role_id || choice.custom_role_id->empty()) {
      return ValidationError("Please select a custom role");
    }
    auto found = store_.FindCustomRole(company_id, *choice.custom_role_id);
    if (!found.ok()) return found.status();
    if (!found->has_value()) return NotFound("Custom role not found");
    // Stays empty for built-in roles; callers go by that to decide whether the store gets a custom
    // role id.
    out.custom = **found;
    out.permissions = domain::PermissionsFor(domain::Role::kCustom, out.custom->permissions);
  } else {
    out.permissions = domain::PermissionsFor(*role, std::nullopt);
  }
  return out;
}

StatusOr<std::vector<domain::TeamMember>> TeamService::List(const std::string& company_id) {
  return store_.ListTeam(company_id);
}

StatusOr<std::string> TeamService::Invite(const domain::Actor& actor,
                                          const std::string& phone_number,
                                          const RoleChoice& choice) {
  const std::string phone = domain::Trim(phone_number);
  if (!domain::IsGhanaPhone(phone)) {
    return ValidationError("Enter a valid Ghana phone number (e.g. 0241234567)");
  }
  auto me = ActiveMember(actor);
  if (!me.ok()) return me.status();
  auto role = Resolve(actor.company_id, choice);
  if (!role.ok()) return role.status();
  if (!me->permissions().Covers(role->permissions)) {
    return Forbidden("You cannot give a role more rights than your own");
  }
  const TimePoint now = clock_.Now();
  // A user record with a fresh id and no name yet, handed to the store with the phone number. The
  // id answered to the caller is the one InviteMember returns, so do not assume it is this one.
  const domain::User candidate{NewUuid(), phone, "", std::nullopt, now, now};
  const std::string label =
      RoleLabel(role->role, role->custom ? std::optional(role->custom->name) : std::nullopt);
  return store_.InviteMember(actor.company_id, phone, candidate, role->role,
                             role->custom ? std::optional(role->custom->id) : std::nullopt,
                             Entry(actor, "TeamMemberInvited", phone + " as " + label));
}

// The order of the checks sets the message: a missing or inactive member is not found, the owner
// gets on_owner, and only then are the rights compared. The texts come from the caller, so that
// changing and removing each explain themselves.
StatusOr<domain::Membership> TeamService::Target(const domain::Actor& actor,
                                                 const domain::Membership& me,
                                                 const std::string& user_id, const char* on_owner,
                                                 const char* on_stronger) {
  auto target = memberships_.FindMembership(user_id, actor.company_id);
  if (!target.ok()) return target.status();
  if (!target->has_value() || !(*target)->is_active) return NotFound("Team member not found");
  if ((*target)->role == domain::Role::kOwner) return Forbidden(on_owner);
  if (!me.permissions().Covers((*target)->permissions())) return Forbidden(on_stronger);
  return **target;
}

StatusOr<std::string> TeamService::DisplayName(const std::string& user_id) {
  auto user = users_.FindUserById(user_id);
  if (!user.ok()) return user.status();
  // A user who cannot be found gives empty text and no error, so a missing name does not stop the
  // change.
  if (!user->has_value()) return std::string();
  return (*user)->full_name.empty() ? (*user)->phone_number : (*user)->full_name;
}

Status TeamService::ChangeRole(const domain::Actor& actor, const std::string& user_id,
                               const RoleChoice& choice) {
  if (user_id == actor.user_id) return Forbidden("You cannot change your own role");
  auto me = ActiveMember(actor);
  if (!me.ok()) return me.status();
  auto target = Target(actor, *me, user_id, "The owner's role cannot be changed",
                       "You cannot change the role of a member with more rights than your own");
  if (!target.ok()) return target.status();
  auto role = Resolve(actor.company_id, choice);
  if (!role.ok()) return role.status();
  // The second comparison of rights. Target covered what the member holds now, this one what they
  // would hold: a caller with keys A and B may act on a member with A, but cannot hand them a role
  // with A and C.
  if (!me->permissions().Covers(role->permissions)) {
    return Forbidden("You cannot give a role more rights than your own");
  }
  std::optional<std::string> old_custom_name;
  if (target->custom_role_id) {
    auto old = store_.FindCustomRole(actor.company_id, *target->custom_role_id);
    // The old name serves only the log text, so a failed or empty lookup is passed over instead of
    // stopping the change.
    if (old.ok() && old->has_value()) old_custom_name = (*old)->name;
  }
  auto who = DisplayName(user_id);
  if (!who.ok()) return who.status();
  const std::string details =
      *who + ": " + RoleLabel(target->role, old_custom_name) + " to " +
      RoleLabel(role->role, role->custom ? std::optional(role->custom->name) : std::nullopt);
  return store_.ChangeMemberRole(actor.company_id, user_id, role->role,
                                 role->custom ? std::optional(role->custom->id) : std::nullopt,
                                 Entry(actor, "TeamRoleChanged", details));
}

Status TeamService::Remove(const domain::Actor& actor, const std::string& user_id) {
  if (user_id == actor.user_id) return Forbidden("You cannot remove yourself from the business");
  auto me = ActiveMember(actor);
  if (!me.ok()) return me.status();
  auto target = Target(actor, *me, user_id, "The owner cannot be removed",
                       "You cannot remove a member with more rights than your own");
  if (!target.ok()) return target.status();
  auto who = DisplayName(user_id);
  if (!who.ok()) return who.status();
  return store_.RemoveMember(actor.company_id, user_id, Entry(actor, "TeamMemberRemoved", *who));
}

StatusOr<std::vector<std::string>> TeamService::MyPermissions(const domain::Actor& actor) {
  auto me = ActiveMember(actor);
  if (!me.ok()) return me.status();
  return me->permissions().Keys();
}

StatusOr<std::vector<domain::CustomRole>> TeamService::ListCustomRoles(
    const std::string& company_id) {
  return store_.ListCustomRoles(company_id);
}

namespace {

// The checked role: trimmed texts, known keys only, each once, in their defined order.
StatusOr<CustomRoleInput> CheckRole(const CustomRoleInput& in) {
  CustomRoleInput out;
  out.name = domain::Trim(in.name);
  if (out.name.empty()) return ValidationError("Role name is required");
  if (out.name.size() > kMaxRoleName || !domain::IsCleanText(out.name)) {
    return ValidationError("Role name must be at most 100 characters of text");
  }
  if (in.description) {
    std::string d = domain::Trim(*in.description);
    if (d.size() > kMaxRoleDescription || !domain::IsCleanText(d)) {
      return ValidationError("Description must be at most 500 characters of text");
    }
    if (!d.empty()) out.description = std::move(d);
  }
  if (in.permissions.empty()) return ValidationError("Select at least one permission");
  domain::PermissionSet keys;
  for (const auto& key : in.permissions) {
    const auto p = domain::ParsePermission(key);
    // The first unknown key ends the check; the message quotes at most 60 bytes of it, so a huge
    // key does not make a huge answer.
    if (!p) return ValidationError("Unknown permission \"" + key.substr(0, 60) + "\"");
    keys.Add(*p);
  }
  out.permissions = keys.Keys();
  return out;
}

}  // namespace

StatusOr<domain::CustomRole> TeamService::CreateCustomRole(const domain::Actor& actor,
                                                           const CustomRoleInput& input) {
  auto checked = CheckRole(input);
  if (!checked.ok()) return checked.status();
  auto me = ActiveMember(actor);
  if (!me.ok()) return me.status();
  // The role is new, so its whole set of keys is compared, unlike in UpdateCustomRole.
  if (!me->permissions().Covers(
          domain::PermissionsFor(domain::Role::kCustom, checked->permissions))) {
    return Forbidden("You cannot give a role more rights than your own");
  }
  domain::CustomRole role{
      NewUuid(),   actor.company_id, checked->name, checked->description, checked->permissions,
      clock_.Now()};
  LUMENO_RETURN_IF_ERROR(store_.AddCustomRole(role, Entry(actor, "CustomRoleCreated", role.name)));
  return role;
}

StatusOr<domain::CustomRole> TeamService::UpdateCustomRole(const domain::Actor& actor,
                                                           const std::string& id,
                                                           const CustomRoleInput& input) {
  auto checked = CheckRole(input);
  if (!checked.ok()) return checked.status();
  auto me = ActiveMember(actor);
  if (!me.ok()) return me.status();
  auto found = store_.FindCustomRole(actor.company_id, id);
  if (!found.ok()) return found.status();
  if (!found->has_value()) return NotFound("Custom role not found");
  // Keys the role already has may stay; only added keys must be the editor's own.
  const domain::PermissionSet before =
      domain::PermissionsFor(domain::Role::kCustom, (*found)->permissions);
  domain::PermissionSet added;
  for (const auto& key : checked->permissions) {
    // Needs no test for an empty result: the keys come from CheckRole, which built them from
    // permissions that had parsed.
    const auto p = *domain::ParsePermission(key);
    if (!before.Has(p)) added.Add(p);
  }
  // With a caller holding only A and a role holding A and B, saving A and B adds nothing and
  // passes, while A, B and C leaves C in added and is refused.
  if (!me->permissions().Covers(added)) {
    return Forbidden("You cannot give a role more rights than your own");
  }
  // Starts from the stored role so that its id, company and creation time carry over; name,
  // description and keys are all replaced, and an absent description clears the old one.
  domain::CustomRole role = **found;
  role.name = checked->name;
  role.description = checked->description;
  role.permissions = checked->permissions;
  LUMENO_RETURN_IF_ERROR(
      store_.UpdateCustomRole(role, Entry(actor, "CustomRoleUpdated", role.name)));
  return role;
}

Status TeamService::DeleteCustomRole(const domain::Actor& actor, const std::string& id) {
  // Fetched for two reasons: an unknown id is answered as not found, and the log entry needs the
  // role's name.
  auto found = store_.FindCustomRole(actor.company_id, id);
  if (!found.ok()) return found.status();
  if (!found->has_value()) return NotFound("Custom role not found");
  return store_.DeleteCustomRole(actor.company_id, id,
                                 Entry(actor, "CustomRoleDeleted", (*found)->name));
}

StatusOr<ActivityPage> TeamService::Activity(const std::string& company_id,
                                             const ActivityQuery& q) {
  if (!domain::IsDate(q.from_date)) return ValidationError("fromDate must be a date (YYYY-MM-DD)");
  if (!domain::IsDate(q.to_date)) return ValidationError("toDate must be a date (YYYY-MM-DD)");
  // Comparing as text gives date order, because year, month and day have fixed widths and come
  // largest first.
  if (q.from_date > q.to_date) return ValidationError("fromDate must not be after toDate");
  // The upper limit also keeps the offset below far from overflow: page 1000000 of 100 entries
  // starts at 99999900.
  if (q.page < 1 || q.page > 1000000) return ValidationError("page must be between 1 and 1000000");
  if (q.page_size < 1 || q.page_size > kMaxActivityPageSize) {
    return ValidationError("pageSize must be between 1 and 100");
  }
  const TimePoint from = StartOfDay(q.from_date);
  // Midnight after the last day, so that day is covered whole; with both dates equal the period is
  // 24 hours long.
  const TimePoint to = StartOfDay(q.to_date) + std::chrono::hours(24);
  auto total = store_.CountActivity(company_id, from, to);
  if (!total.ok()) return total.status();
  // Pages count from 1 while the offset counts from 0: page 3 of 50 skips 100 entries.
  auto entries = store_.ListActivity(company_id, from, to, q.page_size, (q.page - 1) * q.page_size);
  if (!entries.ok()) return entries.status();
  return ActivityPage{std::move(entries).value(), *total};
}

}  // namespace lumeno::team
