#pragma once

// Party groups and party-specific item prices, as the service keeps them. Parties themselves are
// synchronised records (sync/entities.h); a party names its group by `groupId`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"

namespace lumeno::domain {

struct PartyGroup {
  std::string id;
  std::string company_id;
  std::string name;
  std::optional<std::string> description;
  int64_t party_count = 0;  // live parties naming the group; filled when read
  TimePoint created_at;
  TimePoint updated_at;
};

// A price for one item that applies to one party instead of the item's sale price. One per
// (party, item): setting it again replaces the price.
struct PartyItemPrice {
  std::string id;
  std::string company_id;
  std::string party_id;
  std::string party_name;  // filled when read
  std::string item_id;
  int64_t price_pesewas = 0;
  TimePoint created_at;
  TimePoint updated_at;
};

template <typename T>
struct PagedRows {
  std::vector<T> rows;
  int64_t total_count = 0;
};

}  // namespace lumeno::domain
