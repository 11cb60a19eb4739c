// SqlStore: migrations, and opening a store by URL.

#include "storage/sql_store.h"

#include "storage/postgres/pg_connection.h"
#include "storage/queries.h"
#include "storage/sql_store_internal.h"
#include "storage/sqlite/sqlite_connection.h"

namespace lumeno::storage {

Status SqlStore::Migrate(const std::vector<Migration>& migrations) {
  return WithStatus("migrate", [&](SqlConnection& c) {
    c.ExecuteScript(queries::kCreateMigrationsTable);
    for (const auto& m : migrations) {
      InTransaction(c, [&] {
        c.LockForMigrations();
        // Checked under the lock, since another process may have applied it while this one waited.
        // The return leaves only the lambda, so the loop goes on.
        if (!c.Query(queries::kFindMigration, {int64_t{m.number}}).empty()) return;
        c.ExecuteScript(m.sql);
        // Recorded in the transaction that ran the script, so a failure undoes both and the next
        // start tries again.
        c.Execute(queries::kInsertMigration,
                  {int64_t{m.number}, std::string(m.name), ToMillis(SystemClock().Now())});
        LogInfo(std::string("applied migration ") + m.name);
      });
    }
  });
}

StatusOr<std::unique_ptr<Store>> OpenStore(const std::string& url, std::size_t pool_size) {
  const bool postgres = url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
  ConnectionPool::Factory factory;
  if (postgres) {
    factory = [url] { return OpenPostgres(url); };
  } else {
    // "sqlite:data.db" opens "data.db"; text without a known prefix is taken whole as the path.
    const std::string path = url.rfind("sqlite:", 0) == 0 ? url.substr(7) : url;
    factory = [path] { return OpenSqlite(path); };
  }
  auto store =
      std::make_unique<SqlStore>(std::make_unique<ConnectionPool>(factory, pool_size), postgres);
  // A failed migration returns here, so callers get no store with a half-updated schema.
  LUMENO_RETURN_IF_ERROR(store->Migrate(postgres ? postgres_migrations() : sqlite_migrations()));
  return std::unique_ptr<Store>(std::move(store));
}

}  // namespace lumeno::storage
