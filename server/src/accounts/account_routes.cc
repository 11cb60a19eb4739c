// GET, POST /accounts; GET, PUT, DELETE /accounts/:id (records/record_routes.h). Every answer
// carries the account's balance (accounts/account_kind.h).

#include "accounts/account_routes.h"

#include "records/record_routes.h"

namespace lumeno::accounts {

void AddAccountRoutes(http::Router& router, const auth::Guard& guard,
                      records::RecordService& records) {
  records::AddRecordRoutes(router, guard, records, *sync::FindRecordKind("accounts"));
}

}  // namespace lumeno::accounts
