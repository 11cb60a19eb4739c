/*
 * Checks a party's name and region against fixed limits and reports the first rule broken, name
 * before region.
 */
#include "domain/party_rules.h"

#include "domain/validation.h"

namespace lumeno::domain {

bool IsGhanaRegion(std::string_view region) {
  static constexpr std::string_view kRegions[] = {
      "Ahafo",         "Ashanti",    "Bono",     "Bono East",    "Central",  "Eastern",
      "Greater Accra", "North East", "Northern", "Oti",          "Savannah", "Upper East",
      "Upper West",    "Volta",      "Western",  "Western North"};
  for (auto r : kRegions) {
    if (r == region) return true;
  }
  return false;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" adds one.
  for (unsigned char ch : text) n += (ch & 0xC0) != 0x80;
  return n;
}

Status CheckPartyFields(const std::string& name, const std::optional<std::string>& region) {
  if (Trim(name).empty()) return ValidationError("Name is required");
  // The length counts the name as given, including spaces around it that the emptiness test
  // ignores.
  if (CharacterCount(name) > kMaxPartyNameLength) {
    return ValidationError("Name must be at most 200 characters");
  }
  if (region && !IsGhanaRegion(*region)) {
    return ValidationError("Region must be one of the 16 regions of Ghana");
  }
  return Status::Ok();
}

}  // namespace lumeno::domain
