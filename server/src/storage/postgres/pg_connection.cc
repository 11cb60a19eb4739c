/*
 * Runs SQL over one libpqxx connection and turns the library's failures into SqlError. Query and
 * Execute go through Run, which prepares each statement text once and uses the transaction opened
 * by Begin, or a nontransaction, where a statement takes effect by itself. When the connection
 * breaks, Guard drops it together with the transaction, and Run connects again when it finds none.
 */
#include "storage/postgres/pg_connection.h"

#include <optional>
#include <pqxx/pqxx>
#include <unordered_map>

namespace lumeno::storage {
namespace {

class PgConnection : public SqlConnection {
 public:
  explicit PgConnection(std::string url) : url_(std::move(url)) { Connect(); }

  // Values come back as text whatever the column type; nullopt keeps SQL NULL apart from an empty
  // string.
  std::vector<SqlRow> Query(const char* sql, const SqlParams& params) override {
    pqxx::result r = Run(sql, params);
    std::vector<SqlRow> rows;
    rows.reserve(r.size());
    for (const auto& row : r) {
      std::vector<std::optional<std::string>> cols;
      cols.reserve(row.size());
      for (const auto& field : row) {
        if (field.is_null()) {
          cols.emplace_back(std::nullopt);
        } else {
          cols.emplace_back(std::string(field.c_str(), field.size()));
        }
      }
      rows.emplace_back(std::move(cols));
    }
    return rows;
  }

  int64_t Execute(const char* sql, const SqlParams& params) override {
    return static_cast<int64_t>(Run(sql, params).affected_rows());
  }

  // The text is sent unprepared and without parameters, so it may hold several statements, which a
  // prepared statement may not.
  void ExecuteScript(const std::string& sql) override {
    Guard([&] {
      if (work_) {
        work_->exec(sql);
      } else {
        pqxx::nontransaction tx(*conn_);
        tx.exec(sql);
      }
    });
  }

  void Begin() override {
    Guard([&] { work_.emplace(*conn_); });
  }
  void Commit() override {
    Guard([&] {
      work_->commit();
      work_.reset();
    });
  }
  // Swallows errors and does nothing without a transaction, so it can be called while another
  // failure is being handled.
  void Rollback() override {
    if (!work_) return;
    try {
      work_->abort();
    } catch (...) {
    }
    work_.reset();
  }
  // The lock lasts until its transaction ends, so Begin has to come first; outside one it would be
  // released at once.
  void LockForMigrations() override { ExecuteScript("SELECT pg_advisory_xact_lock(730154)"); }

 private:
  void Connect() {
    try {
      conn_ = std::make_unique<pqxx::connection>(url_);
    } catch (const std::exception& e) {
      throw SqlError(std::string("cannot connect to PostgreSQL: ") + e.what(), false);
    }
    // Prepared statements belong to the server session, so the old names mean nothing on a new
    // connection.
    names_.clear();
  }

  // The first two exception types derive from pqxx::failure, so they must be caught before it.
  template <typename Fn>
  void Guard(Fn&& fn) {
    try {
      fn();
    } catch (const pqxx::unique_violation& e) {
      throw SqlError(e.what(), true);
    } catch (const pqxx::broken_connection& e) {
      // The transaction refers to the connection and has to be destroyed first.
      work_.reset();
      conn_.reset();
      throw SqlError(std::string("connection lost: ") + e.what(), false);
    } catch (const pqxx::failure& e) {
      throw SqlError(e.what(), false);
    }
  }

  pqxx::result Run(const char* sql, const SqlParams& params) {
    if (!conn_) Connect();
    std::string& name = names_[sql];
    if (name.empty()) {
      // The lookup above has already added the entry, so the first text is named q1.
      std::string candidate = std::to_string(names_.size());
      candidate.insert(candidate.begin(), 'q');
      Guard([&] { conn_->prepare(candidate, sql); });
      name = std::move(candidate);
    }
    std::vector<std::string> storage;
    storage.reserve(params.size());
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) {
      if (std::holds_alternative<int64_t>(p)) {
        storage.push_back(std::to_string(std::get<int64_t>(p)));
      } else if (std::holds_alternative<std::string>(p)) {
        storage.push_back(std::get<std::string>(p));
      } else {
        storage.emplace_back();
      }
    }
    // Pointers are taken once storage is complete, because growing it could move the strings. A
    // nullptr is sent as SQL NULL.
    for (std::size_t i = 0; i < params.size(); ++i) {
      values.push_back(std::holds_alternative<std::monostate>(params[i]) ? nullptr
                                                                         : storage[i].c_str());
    }
    pqxx::result result;
    Guard([&] {
      const auto dyn = pqxx::prepare::make_dynamic_params(values);
      if (work_) {
        result = work_->exec_prepared(name, dyn);
      } else {
        pqxx::nontransaction tx(*conn_);
        result = tx.exec_prepared(name, dyn);
      }
    });
    return result;
  }

  std::string url_;
  std::unique_ptr<pqxx::connection> conn_;
  std::optional<pqxx::work> work_;
  // Keyed by the text, not the pointer: queries built at run time may reuse an address.
  std::unordered_map<std::string, std::string> names_;
};

}  // namespace

// Connects at once, so it throws SqlError when the server cannot be reached.
std::unique_ptr<SqlConnection> OpenPostgres(const std::string& url) {
  return std::make_unique<PgConnection>(url);
}

}  // namespace lumeno::storage
