#pragma once

// Storage by role: the users (sql_store_auth.cc).
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <optional>
#include <string>

#include "common/clock.h"
#include "common/status.h"
#include "domain/records.h"

namespace lumeno::storage {

class UserStore {
 public:
  virtual ~UserStore() = default;

  virtual StatusOr<std::optional<domain::User>> FindUserByPhone(const std::string& phone) = 0;
  virtual StatusOr<std::optional<domain::User>> FindUserById(const std::string& id) = 0;
  virtual Status CreateUser(const domain::User& user) = 0;
  virtual Status UpdateUserProfile(const std::string& id, const std::string& full_name,
                                   const std::optional<std::string>& email, TimePoint at) = 0;
};

}  // namespace lumeno::storage
