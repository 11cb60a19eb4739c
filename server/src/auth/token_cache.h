#pragma once

// A short-lived memory of access-token lookups, so that an authenticated read does not query the
// store for its token every time. Entries live at most `ttl` (and never past the token's own
// expiry); a sign-out on this process evicts its session at once, and one on another process
// (PostgreSQL deployments) takes effect within `ttl`. Thread-safe: sharded, one mutex a shard.

#include <array>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "common/clock.h"

namespace lumeno::auth {

struct CachedPrincipal {
  std::string user_id;
  std::string session_id;
  TimePoint valid_until;
};

class TokenCache {
 public:
  explicit TokenCache(std::chrono::milliseconds ttl, std::size_t max_entries = 100000)
      : ttl_(ttl), max_per_shard_(max_entries / kShards + 1) {}

  std::optional<CachedPrincipal> Find(const std::string& token_hash, TimePoint now);
  void Put(const std::string& token_hash, CachedPrincipal principal, TimePoint now);
  void EvictSession(const std::string& session_id);

 private:
  static constexpr std::size_t kShards = 16;
  struct Shard {
    std::mutex mu;
    std::unordered_map<std::string, CachedPrincipal> map;
  };
  Shard& ShardFor(const std::string& key);

  std::chrono::milliseconds ttl_;
  std::size_t max_per_shard_;
  std::array<Shard, kShards> shards_;
};

}  // namespace lumeno::auth
