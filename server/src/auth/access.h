#pragma once

// Tenancy and permissions: whether a user may act in a company, worked out from the
// member's role exactly as the built-in sets define it. Active memberships are remembered for a
// short while (`ttl`, 2 s by default) so that reads do not query them on every call; a refusal is
// never remembered, and Forget drops a membership at once when this process changes it.
// Thread-safe.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "common/clock.h"
#include "common/status.h"
#include "domain/permissions.h"
#include "domain/records.h"
#include "storage/membership_store.h"

namespace lumeno::auth {

class AccessService {
 public:
  AccessService(storage::MembershipStore& store, const Clock& clock,
                std::chrono::milliseconds ttl = std::chrono::milliseconds(2000))
      : store_(store), clock_(clock), ttl_(ttl) {}

  // The user's active membership of the company, when it grants `needed` (if any). FORBIDDEN
  // when the user is not an active member or lacks the permission.
  StatusOr<domain::Membership> Check(const std::string& user_id, const std::string& company_id,
                                     std::optional<domain::Permission> needed);
  void Forget(const std::string& user_id, const std::string& company_id);

 private:
  struct Entry {
    domain::Membership membership;
    TimePoint valid_until;
  };
  StatusOr<std::optional<domain::Membership>> Find(const std::string& user_id,
                                                   const std::string& company_id);

  storage::MembershipStore& store_;
  const Clock& clock_;
  std::chrono::milliseconds ttl_;
  std::mutex mu_;
  std::unordered_map<std::string, Entry> cache_;
};

}  // namespace lumeno::auth
