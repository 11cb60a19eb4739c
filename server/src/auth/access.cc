/*
 * Answers whether a user may act in a company from the stored membership; a store failure keeps
 * its own status instead of becoming a refusal.
 */
#include "auth/access.h"

namespace lumeno::auth {

StatusOr<domain::Membership> AccessService::Check(const std::string& user_id,
                                                  const std::string& company_id,
                                                  std::optional<domain::Permission> needed) {
  auto found = store_.FindMembership(user_id, company_id);
  if (!found.ok()) return found.status();
  if (!found->has_value() || !(*found)->is_active) {
    return Status(ErrorCode::kForbidden, "You do not have access to this company");
  }
  // With no permission asked for, an active membership is enough.
  if (needed && !(*found)->permissions().Has(*needed)) {
    return Status(ErrorCode::kForbidden, "You do not have permission to perform this action");
  }
  return **found;
}

}  // namespace lumeno::auth
