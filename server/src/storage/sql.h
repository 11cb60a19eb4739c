#pragma once

// The narrow seam between the store and a database engine: run one statement with bound
// parameters, read rows as text, and group statements into a transaction. Statements are the
// named constants of queries.h, written with $1..$n placeholders; an engine prepares each once per
// connection and keeps it. A connection is used by one thread at a time (the pool sees to that).
// Failures throw SqlError; the store turns them into Status values.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace lumeno::storage {

using SqlValue = std::variant<std::monostate, int64_t, std::string>;
using SqlParams = std::vector<SqlValue>;

inline SqlValue Null() { return std::monostate{}; }
inline SqlValue Opt(const std::optional<std::string>& v) {
  return v ? SqlValue(*v) : SqlValue(std::monostate{});
}
inline SqlValue Opt(const std::optional<bool>& v) {
  return v ? SqlValue(int64_t{*v ? 1 : 0}) : SqlValue(std::monostate{});
}
inline SqlValue Flag(bool v) { return int64_t{v ? 1 : 0}; }

class SqlError : public std::runtime_error {
 public:
  SqlError(const std::string& what, bool unique_violation)
      : std::runtime_error(what), unique_violation_(unique_violation) {}
  bool unique_violation() const { return unique_violation_; }

 private:
  bool unique_violation_;
};

class SqlRow {
 public:
  explicit SqlRow(std::vector<std::optional<std::string>> cols) : cols_(std::move(cols)) {}
  bool IsNull(std::size_t i) const { return !cols_.at(i).has_value(); }
  const std::optional<std::string>& OptText(std::size_t i) const { return cols_.at(i); }
  std::string Text(std::size_t i) const { return cols_.at(i).value_or(""); }
  int64_t Int(std::size_t i) const;
  std::optional<int64_t> OptInt(std::size_t i) const;
  bool Bool(std::size_t i) const { return Int(i) != 0; }
  std::optional<bool> OptBool(std::size_t i) const;

 private:
  std::vector<std::optional<std::string>> cols_;
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  virtual std::vector<SqlRow> Query(const char* sql, const SqlParams& params) = 0;
  // Returns the number of rows changed.
  virtual int64_t Execute(const char* sql, const SqlParams& params) = 0;
  // Runs a script of several statements without parameters (migrations).
  virtual void ExecuteScript(const std::string& sql) = 0;
  // A write transaction: the engine takes its write lock at the start.
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // Serialises migration runs of several processes (inside a transaction).
  virtual void LockForMigrations() = 0;
};

// Runs `fn` inside a transaction; commits when it returns, rolls back when it throws.
template <typename Fn>
auto InTransaction(SqlConnection& c, Fn&& fn) -> decltype(fn()) {
  c.Begin();
  try {
    if constexpr (std::is_void_v<decltype(fn())>) {
      fn();
      c.Commit();
    } else {
      auto result = fn();
      c.Commit();
      return result;
    }
  } catch (...) {
    try {
      c.Rollback();
    } catch (...) {
    }
    throw;
  }
}

}  // namespace lumeno::storage
