#pragma once

// Tenancy and permissions: whether a user may act in a company, worked out from the
// member's role exactly as the built-in sets define it. Thread-safe.

#include <optional>
#include <string>

#include "common/status.h"
#include "domain/permissions.h"
#include "domain/records.h"
#include "storage/store.h"

namespace lumeno::domain {

class AccessService {
 public:
  explicit AccessService(storage::Store& store) : store_(store) {}

  // The user's active membership of the company, when it grants `needed` (if any). FORBIDDEN
  // when the user is not an active member or lacks the permission.
  StatusOr<Membership> Check(const std::string& user_id, const std::string& company_id,
                             std::optional<Permission> needed);

 private:
  storage::Store& store_;
};

}  // namespace lumeno::domain
