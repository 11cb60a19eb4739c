#pragma once

// The storage interface: everything the service keeps, as typed records, by role (one small
// interface per role, so a constructor shows what it touches). Implementations: one SQL store over
// SQLite or PostgreSQL (sql_store.h), which implements every role. Every method is thread-safe and
// atomic: a method that changes several rows does so in one transaction. Failures are Status
// values: CONFLICT for a uniqueness clash, INTERNAL_ERROR (details in the log) for anything the
// caller cannot fix.

#include <memory>
#include <string>

#include "storage/account_store.h"
#include "storage/analytics_store.h"
#include "storage/auth_store.h"
#include "storage/company_store.h"
#include "storage/document_store.h"
#include "storage/exchange_rate_store.h"
#include "storage/gateway_store.h"
#include "storage/membership_store.h"
#include "storage/party_store.h"
#include "storage/record_store.h"
#include "storage/recurring_store.h"
#include "storage/stock_store.h"
#include "storage/sync_store.h"
#include "storage/tax_rate_store.h"
#include "storage/team_store.h"
#include "storage/user_store.h"
#include "storage/withholding_store.h"

namespace lumeno::storage {

class Store : public UserStore,
              public AuthStore,
              public MembershipStore,
              public CompanyStore,
              public TaxRateStore,
              public TeamStore,
              public SyncStore,
              public RecordStore,
              public DocumentStore,
              public StockStore,
              public PartyStore,
              public ExchangeRateStore,
              public WithholdingStore,
              public AccountStore,
              public AnalyticsStore,
              public RecurringStore,
              public GatewayStore {};

// Opens the store named by `url`: "postgresql://..." or "postgres://..." for PostgreSQL,
// "sqlite:PATH" or a plain path for SQLite. Applies pending migrations. `pool_size` bounds the
// open connections.
StatusOr<std::unique_ptr<Store>> OpenStore(const std::string& url, std::size_t pool_size);

}  // namespace lumeno::storage
