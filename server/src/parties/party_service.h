#pragma once

// The service-side records of parties: groups, party-specific item prices, and each party's
// figures and statement from the documents and payments the service holds. Group and price
// changes are recorded in the activity log. Permission checks happen before these calls.
// Thread-safe.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/actor.h"
#include "domain/party_ledger.h"
#include "domain/party_records.h"
#include "storage/party_store.h"
#include "storage/record_store.h"
#include "sync/sync_service.h"

namespace lumeno::parties {

struct PartyGroupInput {
  std::string name;
  std::optional<std::string> description;
};

struct PartyPriceInput {
  std::string party_id;
  std::string item_id;
  int64_t price_pesewas = 0;
};

// What the figures need to know of a party record.
struct PartyRef {
  std::string id;
  std::string name;
  std::string type;
  int64_t opening_balance_pesewas = 0;
};

struct PageRequest {
  int64_t page = 1;
  int64_t page_size = 20;
};

class PartyService {
 public:
  PartyService(storage::PartyStore& store, storage::RecordStore& record_store,
               sync::SyncService& sync, const Clock& clock)
      : store_(store), record_store_(record_store), sync_(sync), clock_(clock) {}

  StatusOr<domain::PagedRows<domain::PartyGroup>> ListGroups(
      const std::string& company_id, const std::optional<std::string>& search,
      const PageRequest& page);
  StatusOr<domain::PartyGroup> GetGroup(const std::string& company_id, const std::string& id);
  StatusOr<domain::PartyGroup> CreateGroup(const domain::Actor& actor,
                                           const PartyGroupInput& input);
  StatusOr<domain::PartyGroup> UpdateGroup(const domain::Actor& actor, const std::string& id,
                                           const PartyGroupInput& input);
  // Unassigns the group's parties (as changes of the party records, so devices pull them), then
  // deletes the group.
  Status DeleteGroup(const domain::Actor& actor, const std::string& id);

  // Needs a party or an item (or both).
  StatusOr<domain::PagedRows<domain::PartyItemPrice>> ListPrices(
      const std::string& company_id, const std::optional<std::string>& party_id,
      const std::optional<std::string>& item_id, const PageRequest& page);
  // The party and the item must be live records of the company.
  StatusOr<domain::PartyItemPrice> SetPrice(const domain::Actor& actor,
                                            const PartyPriceInput& input);
  Status RemovePrice(const domain::Actor& actor, const std::string& id);

  // Receivable, payable and net balance of each party, by id.
  StatusOr<std::map<std::string, domain::PartyFigures>> Figures(
      const std::string& company_id, const std::vector<PartyRef>& parties);
  // `from_date` and `to_date` are YYYY-MM-DD or empty (that end left open).
  StatusOr<domain::PartyStatement> Statement(const std::string& company_id, const PartyRef& party,
                                             const std::string& from_date,
                                             const std::string& to_date);

 private:
  Status CheckLive(const std::string& company_id, const std::string& entity_type,
                   const std::string& id, const char* missing);
  Status UnassignGroup(const domain::Actor& actor, const std::string& group_id);

  storage::PartyStore& store_;
  storage::RecordStore& record_store_;
  sync::SyncService& sync_;
  const Clock& clock_;
};

}  // namespace lumeno::parties
