#pragma once

// What a feature adds to the synchronisation of its own kind of record: the strategy SyncService
// calls where a kind does more than check, store and log its fields. Each feature that has such a
// kind gives one (items/item_kind.h, ...), and the wiring hands them to SyncService.
// Implementations are thread-safe.

#include <string_view>
#include <vector>

#include "common/status.h"
#include "domain/actor.h"
#include "storage/store.h"

namespace lumeno::sync {

class KindRules {
 public:
  virtual ~KindRules() = default;

  // The kind this is for ("item").
  virtual std::string_view entity_type() const = 0;

  // Adjusts this kind's records of a pulled page (or of a refusal's current records) before they
  // are answered; `changes` holds only them, deletes included.
  virtual Status AddToPulled(const domain::Actor& /*actor*/,
                             const std::vector<storage::SyncLogEntry*>& /*changes*/) const {
    return Status::Ok();
  }
};

}  // namespace lumeno::sync
