// SqlStore: the team of a company (members with their users) and its custom roles.

#include "storage/queries.h"
#include "storage/sql_store_internal.h"
#include "storage/team_queries.h"

namespace lumeno::storage {
namespace q = queries;
using domain::ActivityEntry;
using domain::CustomRole;
using domain::Role;

namespace {

// What a change inside a transaction found, when it is not a storage failure.
enum class Outcome { kDone, kNotFound, kConflict };

// Turns the two layers of a result into one status: a storage failure passes through unchanged,
// and only then is the outcome read. Callers that never produce kConflict pass an empty text for
// it.
Status FromOutcome(const StatusOr<Outcome>& r, const char* not_found, const char* conflict) {
  if (!r.ok()) return r.status();
  switch (*r) {
    case Outcome::kDone:
      return Status::Ok();
    case Outcome::kNotFound:
      return NotFound(not_found);
    case Outcome::kConflict:
      return Status(ErrorCode::kConflict, conflict);
  }
  // Reached only by a value outside the three enumerators; it also gives the function a return on
  // every path.
  return InternalError();
}

std::string RoleText(Role role) { return std::string(domain::RoleName(role)); }

// The permissions sit in one text column: SplitKeys takes apart here what JoinKeys put together in
// AddCustomRole and UpdateCustomRole.
CustomRole RowToCustomRole(const SqlRow& r) {
  return {r.Text(0), r.Text(1), r.Text(2), r.OptText(3), SplitKeys(r.Text(4)), TimeAt(r, 5)};
}

constexpr char kNoMember[] = "Team member not found";

}  // namespace

StatusOr<std::vector<domain::TeamMember>> SqlStore::ListTeam(const std::string& company_id) {
  return With<std::vector<domain::TeamMember>>("list team", [&](SqlConnection& c) {
    std::vector<domain::TeamMember> out;
    for (const auto& r : c.Query(q::kListTeam, {company_id})) {
      // A stored role name that ParseRole does not recognise is shown as kCustom, so one odd row
      // does not make the whole list fail.
      out.push_back({r.Text(0), r.Text(1), r.Text(2),
                     domain::ParseRole(r.Text(3)).value_or(Role::kCustom), r.OptText(4),
                     r.OptText(5), TimeAt(r, 6), r.Bool(7)});
    }
    return out;
  });
}

// Finds or creates the user by phone number, then adds or revives the membership, all in one
// transaction with the activity entry. The returned id is that of the existing user when the
// number is already known, so callers must use it and not assume new_user.id.
StatusOr<std::string> SqlStore::InviteMember(const std::string& company_id,
                                             const std::string& phone_number,
                                             const domain::User& new_user, Role role,
                                             const std::optional<std::string>& custom_role_id,
                                             const ActivityEntry& activity) {
  auto invited = With<std::optional<std::string>>("invite member", [&](SqlConnection& c) {
    return InTransaction(c, [&]() -> std::optional<std::string> {
      std::string user_id;
      // For a known number the stored user is taken as it is: the name and email in new_user are
      // ignored.
      if (auto users = c.Query(q::kFindUserByPhone, {phone_number}); !users.empty()) {
        user_id = users.front().Text(0);
      } else {
        c.Execute(q::kInsertUser,
                  {new_user.id, phone_number, new_user.full_name, Opt(new_user.email),
                   Ms(new_user.created_at), Ms(new_user.updated_at)});
        user_id = new_user.id;
      }
      // Three cases follow: no row means the user was never a member, a true flag means an active
      // member, and a false flag means a membership that was ended and can be taken up again.
      auto state = c.Query(q::kFindMemberState, {company_id, user_id});
      // The empty optional reports an active member without raising a storage error; it returns
      // before any membership or activity write.
      if (!state.empty() && state.front().Bool(0)) return std::nullopt;
      if (state.empty()) {
        c.Execute(q::kInsertMember, {company_id, user_id, RoleText(role), Opt(custom_role_id),
                                     Flag(true), Ms(activity.created_at)});
      } else {
        // The membership row already exists, so it is updated with the newly given role and custom
        // role and not inserted a second time.
        c.Execute(q::kRejoinMember, {company_id, user_id, RoleText(role), Opt(custom_role_id),
                                     Ms(activity.created_at)});
      }
      InsertActivity(c, activity);
      return user_id;
    });
  });
  if (!invited.ok()) return invited.status();
  // The outer StatusOr carries storage failures and the inner optional the already-a-member case,
  // hence the two checks here and the double dereference at the end.
  if (!invited->has_value()) {
    return Status(ErrorCode::kConflict, "This person is already a member of this business");
  }
  return **invited;
}

Status SqlStore::ChangeMemberRole(const std::string& company_id, const std::string& user_id,
                                  Role role, const std::optional<std::string>& custom_role_id,
                                  const ActivityEntry& activity) {
  auto r = With<Outcome>("change member role", [&](SqlConnection& c) {
    return InTransaction(c, [&] {
      // The update doubles as the existence check: unless exactly one row changes, the method
      // returns before the activity entry is written.
      if (c.Execute(q::kChangeMemberRole,
                    {company_id, user_id, RoleText(role), Opt(custom_role_id)}) != 1) {
        return Outcome::kNotFound;
      }
      InsertActivity(c, activity);
      return Outcome::kDone;
    });
  });
  return FromOutcome(r, kNoMember, "");
}

Status SqlStore::RemoveMember(const std::string& company_id, const std::string& user_id,
                              const ActivityEntry& activity) {
  auto r = With<Outcome>("remove member", [&](SqlConnection& c) {
    return InTransaction(c, [&] {
      // Ends the membership by an update, which is what leaves InviteMember a row to revive later.
      // As in ChangeMemberRole, nothing is logged when no row changed.
      if (c.Execute(q::kDeactivateMember, {company_id, user_id}) != 1) return Outcome::kNotFound;
      InsertActivity(c, activity);
      return Outcome::kDone;
    });
  });
  return FromOutcome(r, kNoMember, "");
}

StatusOr<std::vector<CustomRole>> SqlStore::ListCustomRoles(const std::string& company_id) {
  return With<std::vector<CustomRole>>("list custom roles", [&](SqlConnection& c) {
    std::vector<CustomRole> out;
    for (const auto& r : c.Query(q::kListCustomRoles, {company_id})) {
      out.push_back(RowToCustomRole(r));
    }
    return out;
  });
}

StatusOr<std::optional<CustomRole>> SqlStore::FindCustomRole(const std::string& company_id,
                                                             const std::string& id) {
  return With<std::optional<CustomRole>>("find custom role", [&](SqlConnection& c) {
    auto rows = c.Query(q::kFindCustomRole, {company_id, id});
    // An unknown id gives an ok result with an empty optional, so callers have to check both
    // layers.
    if (rows.empty()) return std::optional<CustomRole>();
    return std::optional<CustomRole>(RowToCustomRole(rows.front()));
  });
}

// The role and its activity entry are stored together or not at all. There is no outcome to map
// here, since an insert that fails surfaces as a storage failure.
Status SqlStore::AddCustomRole(const CustomRole& r, const ActivityEntry& activity) {
  return WithStatus("add custom role", [&](SqlConnection& c) {
    InTransaction(c, [&] {
      c.Execute(q::kInsertCustomRole, {r.id, r.company_id, r.name, Opt(r.description),
                                       JoinKeys(r.permissions), Ms(r.created_at)});
      InsertActivity(c, activity);
    });
  });
}

Status SqlStore::UpdateCustomRole(const CustomRole& r, const ActivityEntry& activity) {
  auto outcome = With<Outcome>("update custom role", [&](SqlConnection& c) {
    return InTransaction(c, [&] {
      // The company id comes before the role id here, the reverse of the insert in AddCustomRole,
      // so the two parameter lists cannot be swapped. The time bound is the activity entry's, not
      // one taken from the role.
      if (c.Execute(q::kUpdateCustomRole, {r.company_id, r.id, r.name, Opt(r.description),
                                           JoinKeys(r.permissions), Ms(activity.created_at)}) !=
          1) {
        return Outcome::kNotFound;
      }
      InsertActivity(c, activity);
      return Outcome::kDone;
    });
  });
  return FromOutcome(outcome, "Custom role not found", "");
}

// Deletes a role only when no active member holds it. With 2 active holders the result is
// kConflict and the role stays; with 0 the links of removed members are cleared, then the role is
// deleted and the deletion logged.
Status SqlStore::DeleteCustomRole(const std::string& company_id, const std::string& id,
                                  const ActivityEntry& activity) {
  auto outcome = With<Outcome>("delete custom role", [&](SqlConnection& c) {
    return InTransaction(c, [&] {
      // Checked first, because an unknown role would also count 0 holders and would otherwise be
      // logged as deleted.
      if (c.Query(q::kFindCustomRole, {company_id, id}).empty()) return Outcome::kNotFound;
      if (c.Query(q::kCountActiveHolders, {company_id, id}).front().Int(0) > 0) {
        return Outcome::kConflict;
      }
      // Has to come before the delete, so that no former member's row still refers to the role
      // when it goes.
      c.Execute(q::kUnlinkRemovedHolders, {company_id, id});
      c.Execute(q::kDeleteCustomRole, {company_id, id});
      InsertActivity(c, activity);
      return Outcome::kDone;
    });
  });
  return FromOutcome(outcome, "Custom role not found",
                     "This role is assigned to active team members and cannot be deleted");
}

StatusOr<int64_t> SqlStore::CountActivity(const std::string& company_id, TimePoint from,
                                          TimePoint to) {
  return With<int64_t>("count activity", [&](SqlConnection& c) {
    // The bounds go through Ms, the same conversion created_at gets when activity entries are
    // inserted, so both sides of the comparison are in one unit.
    return c.Query(q::kCountActivity, {company_id, Ms(from), Ms(to)}).front().Int(0);
  });
}

}  // namespace lumeno::storage
