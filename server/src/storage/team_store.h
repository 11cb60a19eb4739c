#pragma once

// Storage by role: the team, custom roles and the activity log (sql_store_team.cc). Every change is
// written with its `activity` in one transaction.
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/records.h"

namespace lumeno::storage {

class TeamStore {
 public:
  virtual ~TeamStore() = default;

  // Every member of the company, active or not, the owner first, then by joining time.
  virtual StatusOr<std::vector<domain::TeamMember>> ListTeam(const std::string& company_id) = 0;
  // Makes the user with `phone_number` (creating `new_user` when no user has it) a member with
  // the role, or brings back a removed member with it. Returns the member's user id; CONFLICT
  // when they are already an active member.
  virtual StatusOr<std::string> InviteMember(const std::string& company_id,
                                             const std::string& phone_number,
                                             const domain::User& new_user, domain::Role role,
                                             const std::optional<std::string>& custom_role_id,
                                             const domain::ActivityEntry& activity) = 0;
  // NOT_FOUND unless the user is an active member.
  virtual Status ChangeMemberRole(const std::string& company_id, const std::string& user_id,
                                  domain::Role role,
                                  const std::optional<std::string>& custom_role_id,
                                  const domain::ActivityEntry& activity) = 0;
  // Marks the member inactive; NOT_FOUND unless the user is an active member.
  virtual Status RemoveMember(const std::string& company_id, const std::string& user_id,
                              const domain::ActivityEntry& activity) = 0;
  // Ordered by name.
  virtual StatusOr<std::vector<domain::CustomRole>> ListCustomRoles(
      const std::string& company_id) = 0;
  virtual StatusOr<std::optional<domain::CustomRole>> FindCustomRole(const std::string& company_id,
                                                                     const std::string& id) = 0;
  virtual Status AddCustomRole(const domain::CustomRole& role,
                               const domain::ActivityEntry& activity) = 0;
  // Replaces name, description and keys; NOT_FOUND when the company has no such role.
  virtual Status UpdateCustomRole(const domain::CustomRole& role,
                                  const domain::ActivityEntry& activity) = 0;
  // CONFLICT while an active member holds the role; removed members who held it keep no role
  // link. NOT_FOUND when the company has no such role.
  virtual Status DeleteCustomRole(const std::string& company_id, const std::string& id,
                                  const domain::ActivityEntry& activity) = 0;

  // Activity log.
  virtual Status RecordActivity(const domain::ActivityEntry& entry) = 0;
  // Entries of a company with from <= created_at < to, newest first.
  virtual StatusOr<std::vector<domain::ActivityEntry>> ListActivity(const std::string& company_id,
                                                                    TimePoint from, TimePoint to,
                                                                    int64_t limit,
                                                                    int64_t offset) = 0;
  virtual StatusOr<int64_t> CountActivity(const std::string& company_id, TimePoint from,
                                          TimePoint to) = 0;
};

}  // namespace lumeno::storage
