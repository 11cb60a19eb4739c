#pragma once

// The entity endpoints of one kind of synchronised record, which each feature adds for its own:
// GET /<word> (the paged list with the kind's filters and "search"), GET and DELETE /<word>/:id,
// and, for a kind that is written here, POST /<word> and PUT /<word>/:id. Reading needs the
// kind's view key; a change needs the create, edit or delete key sync checks for it.

#include "auth/guard.h"
#include "http/request.h"
#include "http/router.h"
#include "records/record_service.h"
#include "sync/record_kinds.h"

namespace lumeno::records {

// Whether POST and PUT are served: a payment is recorded against its document and never edited.
enum class Writes { kServed, kNone };

void AddRecordRoutes(http::Router& router, const auth::Guard& guard, RecordService& records,
                     const sync::RecordKind& kind, Writes writes = Writes::kServed);

// A list call's paging numbers, the kind's filter parameters and "search" (the given ones).
StatusOr<ListRequest> ReadListRequest(const http::Request& r, const sync::RecordKind& kind);

}  // namespace lumeno::records
