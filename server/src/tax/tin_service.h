#pragma once

// TIN validation: the number's form is checked here; a well-formed number is then put to the
// revenue authority when one is configured. Thread-safe when the authority is.

#include <optional>
#include <string>

#include "common/status.h"
#include "domain/tax_authority.h"

namespace lumeno::tax {

struct TinValidation {
  std::string tin;  // the normalised number, or the trimmed input when it has no valid form
  bool is_valid = false;
  std::optional<std::string> business_name;
  std::optional<std::string> registration_date;
};

class TinService {
 public:
  // `authority` may be null: then a well-formed number is answered as valid on its form alone.
  explicit TinService(domain::TaxAuthority* authority) : authority_(authority) {}

  StatusOr<TinValidation> Validate(const std::string& tin);

 private:
  domain::TaxAuthority* authority_;
};

}  // namespace lumeno::tax
