/*
 * Checks a TIN in stages: trimming and size, then its form, then the authority's register if there
 * is one. Unusable text is an error, while a malformed number is an answer with `is_valid` false.
 */
#include "tax/tin_service.h"

#include "domain/tin_format.h"
#include "domain/validation.h"

namespace lumeno::tax {

StatusOr<TinValidation> TinService::Validate(const std::string& tin) {
  TinValidation out;
  out.tin = domain::Trim(tin);
  if (out.tin.empty()) return ValidationError("Please enter a TIN");
  if (out.tin.size() > 64 || !domain::IsCleanText(out.tin)) {
    return ValidationError("The TIN must be at most 64 characters of text");
  }
  const auto normalised = domain::NormaliseGhanaTin(out.tin);
  if (!normalised) return out;  // a malformed number is never sent on
  out.tin = *normalised;
  if (authority_ == nullptr) {
    out.is_valid = true;
    return out;
  }
  auto lookup = authority_->LookupTin(out.tin);
  // A failed lookup is passed on as an error, so it can't be mistaken for an unregistered number.
  if (!lookup.ok()) return lookup.status();
  out.is_valid = lookup->registered;
  if (lookup->registered) {
    out.business_name = lookup->business_name;
    out.registration_date = lookup->registration_date;
  }
  return out;
}

}  // namespace lumeno::tax
