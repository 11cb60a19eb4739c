#pragma once

// Joins the party records to the party service: every party the entity endpoints answer carries
// `balancePesewas`, `totalReceivablePesewas` and `totalPayablePesewas`, and deleting a party
// group clears `groupId` on its parties as ordinary record changes, so devices pull them.

#include <nlohmann/json.hpp>

#include "parties/party_service.h"
#include "records/record_service.h"
#include "sync/sync_service.h"

namespace lumeno::parties {

// What the party service needs of a stored party record.
PartyRef PartyRefOf(const nlohmann::json& record);

void ConnectPartyFigures(records::RecordService& records, sync::SyncService& sync,
                         storage::Store& store, const Clock& clock, PartyService& parties);

}  // namespace lumeno::parties
