#pragma once

// The team of a company: members and their roles, invitations by phone number, custom roles and
// the activity log. Route permissions are checked before these calls (the route table); the rules
// that depend on who is acted on are checked here:
// - the owner is never removed and never given another role, and nobody is made owner;
// - nobody changes their own role or removes themselves;
// - nobody gives a role, or a custom role's keys, more rights than they hold themselves, nor
//   changes or removes a member who holds rights they lack;
// - a custom role held by an active member cannot be deleted.
// Every change is written to the activity log with the change. Thread-safe.

#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/actor.h"
#include "domain/records.h"
#include "storage/membership_store.h"
#include "storage/team_store.h"
#include "storage/user_store.h"

namespace lumeno::team {

// A role as a request names it: "Admin", "Manager", "Salesperson", or "Custom" with a role id.
struct RoleChoice {
  std::string role;
  std::optional<std::string> custom_role_id;
};

struct CustomRoleInput {
  std::string name;
  std::optional<std::string> description;
  std::vector<std::string> permissions;
};

struct ActivityQuery {
  std::string from_date;  // "YYYY-MM-DD", first day included
  std::string to_date;    // last day included
  int64_t page = 1;
  int64_t page_size = 100;
};

struct ActivityPage {
  std::vector<domain::ActivityEntry> entries;
  int64_t total_count = 0;
};

class TeamService {
 public:
  static constexpr int64_t kMaxActivityPageSize = 100;

  TeamService(storage::TeamStore& store, storage::MembershipStore& memberships,
              storage::UserStore& users, const Clock& clock)
      : store_(store), memberships_(memberships), users_(users), clock_(clock) {}

  StatusOr<std::vector<domain::TeamMember>> List(const std::string& company_id);
  // Returns the member's user id.
  StatusOr<std::string> Invite(const domain::Actor& actor, const std::string& phone_number,
                               const RoleChoice& choice);
  Status ChangeRole(const domain::Actor& actor, const std::string& user_id,
                    const RoleChoice& choice);
  Status Remove(const domain::Actor& actor, const std::string& user_id);
  // The caller's keys in the company, in their defined order.
  StatusOr<std::vector<std::string>> MyPermissions(const domain::Actor& actor);

  StatusOr<std::vector<domain::CustomRole>> ListCustomRoles(const std::string& company_id);
  StatusOr<domain::CustomRole> CreateCustomRole(const domain::Actor& actor,
                                                const CustomRoleInput& input);
  StatusOr<domain::CustomRole> UpdateCustomRole(const domain::Actor& actor, const std::string& id,
                                                const CustomRoleInput& input);
  Status DeleteCustomRole(const domain::Actor& actor, const std::string& id);

  StatusOr<ActivityPage> Activity(const std::string& company_id, const ActivityQuery& query);

 private:
  struct ResolvedRole {
    domain::Role role;
    std::optional<domain::CustomRole> custom;
    domain::PermissionSet permissions;
  };
  StatusOr<domain::Membership> ActiveMember(const domain::Actor& actor);
  // The active member acted on, unless they are the owner or hold rights `me` lacks.
  StatusOr<domain::Membership> Target(const domain::Actor& actor, const domain::Membership& me,
                                      const std::string& user_id, const char* on_owner,
                                      const char* on_stronger);
  // The user's full name, or their phone number while they have not given one.
  StatusOr<std::string> DisplayName(const std::string& user_id);
  StatusOr<ResolvedRole> Resolve(const std::string& company_id, const RoleChoice& choice);
  domain::ActivityEntry Entry(const domain::Actor& actor, std::string action,
                              std::optional<std::string> details);

  storage::TeamStore& store_;
  storage::MembershipStore& memberships_;
  storage::UserStore& users_;
  const Clock& clock_;
};

}  // namespace lumeno::team
