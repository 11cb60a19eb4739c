#pragma once

// A bounded pool of connections to one database. Acquire hands out a free connection, opening a
// new one while fewer than `max` exist, and otherwise waits. Thread-safe.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "storage/sql.h"

namespace lumeno::storage {

class ConnectionPool {
 public:
  using Factory = std::function<std::unique_ptr<SqlConnection>()>;

  ConnectionPool(Factory factory, std::size_t max);

  class Lease {
   public:
    Lease(ConnectionPool* pool, std::unique_ptr<SqlConnection> c)
        : pool_(pool), conn_(std::move(c)) {}
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    SqlConnection& operator*() { return *conn_; }
    SqlConnection* operator->() { return conn_.get(); }

   private:
    ConnectionPool* pool_;
    std::unique_ptr<SqlConnection> conn_;
  };

  // Throws when a new connection cannot be opened.
  Lease Acquire();

 private:
  void Release(std::unique_ptr<SqlConnection> c);

  Factory factory_;
  std::size_t max_;
  std::size_t open_ = 0;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::unique_ptr<SqlConnection>> free_;
};

}  // namespace lumeno::storage
