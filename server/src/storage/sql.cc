/*
 * Reads column text as numbers and flags; only Int turns NULL into 0.
 */
#include "storage/sql.h"

#include <cstdlib>

namespace lumeno::storage {

int64_t SqlRow::Int(std::size_t i) const { return OptInt(i).value_or(0); }

std::optional<int64_t> SqlRow::OptInt(std::size_t i) const {
  const auto& v = cols_.at(i);
  if (!v) return std::nullopt;
  // Parsing stops at the first non-digit: "12abc" gives 12, "abc" gives 0.
  return std::strtoll(v->c_str(), nullptr, 10);
}

std::optional<bool> SqlRow::OptBool(std::size_t i) const {
  auto v = OptInt(i);
  if (!v) return std::nullopt;
  return *v != 0;
}

}  // namespace lumeno::storage
