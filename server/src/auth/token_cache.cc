/*
 * Keeps principals by token hash in locked shards, with a time limit on each entry. Put stores,
 * Find drops a lapsed entry when it meets one, and EvictSession removes a session's entries early.
 * A ttl of zero or less turns storing and finding off.
 */
#include "auth/token_cache.h"

#include <functional>

namespace lumeno::auth {

TokenCache::Shard& TokenCache::ShardFor(const std::string& key) {
  return shards_[std::hash<std::string>{}(key) % kShards];
}

std::optional<CachedPrincipal> TokenCache::Find(const std::string& token_hash, TimePoint now) {
  if (ttl_.count() <= 0) return std::nullopt;
  Shard& s = ShardFor(token_hash);
  std::lock_guard lock(s.mu);
  auto it = s.map.find(token_hash);
  if (it == s.map.end()) return std::nullopt;
  if (it->second.valid_until <= now) {
    s.map.erase(it);
    return std::nullopt;
  }
  return it->second;
}

void TokenCache::Put(const std::string& token_hash, CachedPrincipal principal, TimePoint now) {
  if (ttl_.count() <= 0) return;
  const TimePoint limit = now + ttl_;
  // The token's own expiry stays when it comes before now + ttl.
  if (principal.valid_until > limit) principal.valid_until = limit;
  Shard& s = ShardFor(token_hash);
  std::lock_guard lock(s.mu);
  // With the default 100000 entries the limit is 100000 / 16 + 1 = 6251 a shard.
  if (s.map.size() >= max_per_shard_) {
    // Drop what has lapsed; if all are live, start over (a cache, not a record).
    for (auto it = s.map.begin(); it != s.map.end();) {
      it = it->second.valid_until <= now ? s.map.erase(it) : std::next(it);
    }
    if (s.map.size() >= max_per_shard_) s.map.clear();
  }
  s.map[token_hash] = std::move(principal);
}

void TokenCache::EvictSession(const std::string& session_id) {
  // Shards are chosen by token hash, not session, so each one must be searched.
  for (auto& s : shards_) {
    std::lock_guard lock(s.mu);
    for (auto it = s.map.begin(); it != s.map.end();) {
      it = it->second.session_id == session_id ? s.map.erase(it) : std::next(it);
    }
  }
}

}  // namespace lumeno::auth
