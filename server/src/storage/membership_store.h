#pragma once

// Storage by role: who belongs to which company, with which role (sql_store_company.cc).
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <optional>
#include <string>
#include <vector>

#include "common/status.h"
#include "domain/records.h"

namespace lumeno::storage {

class MembershipStore {
 public:
  virtual ~MembershipStore() = default;

  virtual StatusOr<std::vector<domain::Membership>> ListMemberships(const std::string& user_id) = 0;
  virtual StatusOr<std::optional<domain::Membership>> FindMembership(
      const std::string& user_id, const std::string& company_id) = 0;
  virtual Status AddMember(const domain::Membership& member) = 0;
  virtual Status CreateCustomRole(const domain::CustomRole& role) = 0;
};

}  // namespace lumeno::storage
