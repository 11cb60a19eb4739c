#pragma once

// Joins the party records to the party service: every party the entity endpoints answer carries
// `balancePesewas`, `totalReceivablePesewas` and `totalPayablePesewas`, and deleting a party
// group clears `groupId` on its parties as ordinary record changes, so devices pull them.

#include <nlohmann/json.hpp>

#include "domain/party_service.h"
#include "sync/record_service.h"
#include "sync/sync_service.h"

namespace lumeno::sync {

// What the party service needs of a stored party record.
domain::PartyRef PartyRefOf(const nlohmann::json& record);

void ConnectPartyFigures(RecordService& records, SyncService& sync, storage::Store& store,
                         const Clock& clock, domain::PartyService& parties);

}  // namespace lumeno::sync
