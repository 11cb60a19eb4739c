#pragma once

// Storage by role: parties' service-side records (sql_store_parties.cc).
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/status.h"
#include "domain/party_ledger.h"
#include "domain/party_records.h"
#include "domain/records.h"

namespace lumeno::storage {

class PartyStore {
 public:
  virtual ~PartyStore() = default;

  // Parties' service-side records (sql_store_parties.cc). The live documents and payments of the
  // given parties, for their balances and statements.
  virtual StatusOr<std::vector<domain::LedgerRow>> ListPartyLedger(
      const std::string& company_id, const std::vector<std::string>& party_ids) = 0;
  // Groups by name, the search matching the name anywhere (case-insensitive, ASCII letters).
  virtual StatusOr<domain::PagedRows<domain::PartyGroup>> ListPartyGroups(
      const std::string& company_id, const std::optional<std::string>& search, int64_t limit,
      int64_t offset) = 0;
  virtual StatusOr<std::optional<domain::PartyGroup>> FindPartyGroup(const std::string& company_id,
                                                                     const std::string& id) = 0;
  virtual Status CreatePartyGroup(const domain::PartyGroup& group,
                                  const domain::ActivityEntry& activity) = 0;
  // NOT_FOUND when the company has no such group.
  virtual Status UpdatePartyGroup(const domain::PartyGroup& group,
                                  const domain::ActivityEntry& activity) = 0;
  virtual Status DeletePartyGroup(const std::string& company_id, const std::string& id,
                                  const domain::ActivityEntry& activity) = 0;
  // Prices of live parties, filtered by party and/or item, by party name.
  virtual StatusOr<domain::PagedRows<domain::PartyItemPrice>> ListPartyItemPrices(
      const std::string& company_id, const std::optional<std::string>& party_id,
      const std::optional<std::string>& item_id, int64_t limit, int64_t offset) = 0;
  // Inserts the price or replaces the one of the same party and item; answers the stored row.
  virtual StatusOr<domain::PartyItemPrice> SetPartyItemPrice(
      const domain::PartyItemPrice& price, const domain::ActivityEntry& activity) = 0;
  virtual Status DeletePartyItemPrice(const std::string& company_id, const std::string& id,
                                      const domain::ActivityEntry& activity) = 0;
};

}  // namespace lumeno::storage
