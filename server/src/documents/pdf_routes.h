#pragma once

// A stored document as a PDF, and its preview in a template being tried out.

#include "auth/guard.h"
#include "documents/document_pdf.h"
#include "http/router.h"

namespace lumeno::documents {

void AddDocumentPdfRoutes(http::Router& router, const auth::Guard& guard,
                          DocumentPdfService& document_pdfs);

}  // namespace lumeno::documents
