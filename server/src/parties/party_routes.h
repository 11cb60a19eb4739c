#pragma once

// The party calls: the party records, statements, party groups and party-specific item prices.

#include "auth/guard.h"
#include "http/router.h"
#include "parties/party_service.h"
#include "records/record_service.h"

namespace lumeno::parties {

void AddPartyRoutes(http::Router& router, const auth::Guard& guard, records::RecordService& records,
                    PartyService& parties);

}  // namespace lumeno::parties
