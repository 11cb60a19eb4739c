#pragma once

// What a feature adds to the entity endpoints of its own kind of synchronised record: the
// strategy RecordService calls where a kind does more than read and write its fields. Each
// feature that has a kind gives one (parties/party_kind.h, items/item_kind.h, ...), and the
// wiring hands them to RecordService. Implementations are thread-safe.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"
#include "domain/actor.h"

namespace lumeno::records {

class KindBehaviour {
 public:
  virtual ~KindBehaviour() = default;

  // The kind this is for ("party").
  virtual std::string_view entity_type() const = 0;

  // Adds what only the service knows to records about to be answered (a whole page at once).
  virtual Status AddFigures(const domain::Actor& /*actor*/,
                            std::vector<nlohmann::json>& /*records*/) const {
    return Status::Ok();
  }
  // Adds what only a single record's answer carries, after AddFigures.
  virtual Status AddDetails(const domain::Actor& /*actor*/, nlohmann::json& /*record*/) const {
    return Status::Ok();
  }
  // Runs after a create or update of record `id` through the endpoints has been stored; its
  // failure is the call's (the change itself stays).
  virtual Status AfterChange(const domain::Actor& /*actor*/, const std::string& /*id*/) const {
    return Status::Ok();
  }
};

}  // namespace lumeno::records
