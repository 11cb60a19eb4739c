/*
 * Runs SQL on one SQLite handle and hands rows back as optional text. Query and Execute both go
 * through Prepare, which compiles a statement once per distinct text, then resets and binds it;
 * they step it to the end, and Finish resets it or turns the failure into SqlError. Transactions
 * are plain scripts on the same handle. Handle and cached statements are shared without a lock, so
 * a connection serves one thread at a time.
 */
#include "storage/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <cctype>
#include <unordered_map>

namespace lumeno::storage {
namespace {

// Queries use PostgreSQL's $n placeholders; SQLite's equivalent is ?n.
std::string ToSqlitePlaceholders(const char* sql) {
  std::string out(sql);
  // Only the sign changes, so "id = $12" becomes "id = ?12" and the numbering stays. Testing i + 1
  // against the size also keeps an empty text from underflowing.
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] == '$' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '?';
  }
  return out;
}

class SqliteConnection : public SqlConnection {
 public:
  explicit SqliteConnection(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // A failed open can still leave a handle, which holds the message and must be closed; it is
    // null when memory ran out. The message is copied before the close.
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw SqlError("cannot open " + path + ": " + msg, false);
    }
    sqlite3_busy_timeout(db_, 10000);
    ExecuteScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  }

  ~SqliteConnection() override {
    // Statements go first, because sqlite3_close refuses to close a handle that still has some.
    for (auto& [k, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  std::vector<SqlRow> Query(const char* sql, const SqlParams& params) override {
    sqlite3_stmt* stmt = Prepare(sql, params);
    std::vector<SqlRow> rows;
    const int ncols = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      std::vector<std::optional<std::string>> cols;
      cols.reserve(static_cast<std::size_t>(ncols));
      for (int i = 0; i < ncols; ++i) {
        if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
          cols.emplace_back(std::nullopt);
        } else {
          // Numbers arrive as decimal text, 42 as "42". The text is fetched before its byte count
          // so that the count describes the converted form.
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
          cols.emplace_back(
              std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
        }
      }
      rows.emplace_back(std::move(cols));
    }
    Finish(stmt, rc);
    return rows;
  }

  int64_t Execute(const char* sql, const SqlParams& params) override {
    sqlite3_stmt* stmt = Prepare(sql, params);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    Finish(stmt, rc);
    // This is the count of the latest INSERT, UPDATE or DELETE, so it has meaning only after one
    // of those; a DELETE that matches nothing gives 0.
    return sqlite3_changes(db_);
  }

  void ExecuteScript(const std::string& sql) override {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "unknown error";
      sqlite3_free(err);
      throw SqlError(msg, false);
    }
  }

  void Begin() override { ExecuteScript("BEGIN IMMEDIATE"); }
  void Commit() override { ExecuteScript("COMMIT"); }
  void Rollback() override { ExecuteScript("ROLLBACK"); }
  void LockForMigrations() override {}  // BEGIN IMMEDIATE already holds the write lock

 private:
  sqlite3_stmt* Prepare(const char* sql, const SqlParams& params) {
    sqlite3_stmt*& stmt = statements_[sql];
    if (stmt == nullptr) {
      const std::string text = ToSqlitePlaceholders(sql);
      if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()),
                             SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        // The empty entry stays in the map, so the next call with this text tries to compile it
        // again.
        stmt = nullptr;
        throw SqlError(std::string("prepare: ") + sqlite3_errmsg(db_) + " in: " + sql, false);
      }
    }
    // SQLite refuses to bind to a statement that is mid-run, so the reset comes first. A reset
    // keeps old values, hence the separate clearing: a parameter left out is then NULL.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (std::size_t i = 0; i < params.size(); ++i) {
      const int idx = static_cast<int>(i + 1);
      const auto& p = params[i];
      int rc = SQLITE_OK;
      if (std::holds_alternative<int64_t>(p)) {
        rc = sqlite3_bind_int64(stmt, idx, std::get<int64_t>(p));
      } else if (std::holds_alternative<std::string>(p)) {
        const auto& s = std::get<std::string>(p);
        // SQLITE_STATIC means the text is not copied, so params must stay alive until stepping
        // ends; Query and Execute both finish before they return.
        rc = sqlite3_bind_text(stmt, idx, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      } else {
        rc = sqlite3_bind_null(stmt, idx);
      }
      if (rc != SQLITE_OK) throw SqlError(std::string("bind: ") + sqlite3_errmsg(db_), false);
    }
    return stmt;
  }

  void Finish(sqlite3_stmt* stmt, int rc) {
    if (rc == SQLITE_DONE) {
      sqlite3_reset(stmt);
      return;
    }
    // The flag marks a clash on a unique or primary key apart from other failures, such as a
    // foreign key. Code and message are read before the reset, while they still describe this
    // failure.
    const bool unique = sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE ||
                        sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_PRIMARYKEY;
    std::string msg = sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    throw SqlError(msg, unique);
  }

  sqlite3* db_ = nullptr;
  // Keyed by the text, not the pointer: queries built at run time may reuse an address.
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path) {
  return std::make_unique<SqliteConnection>(path);
}

}  // namespace lumeno::storage
