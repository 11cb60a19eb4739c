/*
 * Lends connections out as leases whose destructors hand them back, so a caller keeps one only
 * while its lease lives.
 */
#include "storage/connection_pool.h"

namespace lumeno::storage {

ConnectionPool::ConnectionPool(Factory factory, std::size_t max)
    : factory_(std::move(factory)), max_(max == 0 ? 1 : max) {}

ConnectionPool::Lease::~Lease() {
  if (conn_) pool_->Release(std::move(conn_));
}

ConnectionPool::Lease ConnectionPool::Acquire() {
  std::unique_lock lock(mu_);
  cv_.wait(lock, [this] { return !free_.empty() || open_ < max_; });
  if (!free_.empty()) {
    auto c = std::move(free_.back());
    free_.pop_back();
    return Lease(this, std::move(c));
  }
  // The slot is counted before the lock is dropped, so parallel callers cannot pass max_ while the
  // factory runs unlocked.
  ++open_;
  lock.unlock();
  try {
    return Lease(this, factory_());
  } catch (...) {
    lock.lock();
    --open_;
    cv_.notify_one();
    throw;
  }
}

void ConnectionPool::Release(std::unique_ptr<SqlConnection> c) {
  {
    std::lock_guard lock(mu_);
    free_.push_back(std::move(c));
  }
  cv_.notify_one();
}

}  // namespace lumeno::storage
