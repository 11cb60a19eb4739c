#pragma once

// Who acts, in which company: what every company-scoped use case is called with, once the
// caller's membership and rights have been checked.

#include <string>

namespace lumeno::domain {

struct Actor {
  std::string user_id;
  std::string company_id;
};

}  // namespace lumeno::domain
