#pragma once

// The company calls: creation, the settings record, the logo and signature, the numbering and
// the blocks of numbers devices take; and the stored files themselves.

#include <string>

#include "auth/guard.h"
#include "companies/company_service.h"
#include "http/router.h"
#include "storage/file_store.h"

namespace lumeno::companies {

// `public_url`: the address stored files are served from; empty to take the request's host.
void AddCompanyRoutes(http::Router& router, const auth::Guard& guard, CompanyService& companies,
                      const std::string& public_url);
void AddFileRoutes(http::Router& router, storage::FileStore& files);

}  // namespace lumeno::companies
