#pragma once

// The revenue authority as the service sees it: one question, whether a well-formed TIN is
// registered and to whom. The HTTP client (messaging/tax_authority_client.h) is one
// implementation; without a configured authority the service answers from the number's form only.

#include <optional>
#include <string>

#include "common/status.h"

namespace lumeno::domain {

struct TinLookup {
  bool registered = false;
  std::optional<std::string> business_name;
  std::optional<std::string> registration_date;  // YYYY-MM-DD
};

class TaxAuthority {
 public:
  virtual ~TaxAuthority() = default;
  // A failure (the authority unreachable or answering nonsense) is an error status, never "not
  // registered".
  virtual StatusOr<TinLookup> LookupTin(const std::string& tin) = 0;
};

}  // namespace lumeno::domain
