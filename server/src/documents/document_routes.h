#pragma once

// The document calls: the document records and the actions only the service performs.

#include "auth/guard.h"
#include "documents/document_service.h"
#include "http/router.h"
#include "records/record_service.h"

namespace lumeno::documents {

void AddDocumentRoutes(http::Router& router, const auth::Guard& guard,
                       records::RecordService& records, DocumentService& documents);

}  // namespace lumeno::documents
