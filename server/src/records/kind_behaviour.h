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

// How a kind's creates and updates through the endpoints are made when they are not the plain
// copy of its writable fields (a document is built from its save request; a payment is recorded
// against its document and never edited).
class KindWrites {
 public:
  virtual ~KindWrites() = default;

  // Stores a new record made from `body`; answers its id.
  virtual StatusOr<std::string> Create(const domain::Actor& actor,
                                       const nlohmann::json& body) const = 0;
  // Stores the live record `existing` changed by `body`.
  virtual Status Update(const domain::Actor& actor, const nlohmann::json& existing,
                        const nlohmann::json& body) const = 0;
};

class KindBehaviour {
 public:
  virtual ~KindBehaviour() = default;

  // The kind this is for ("party"), and its name in answers ("Party not found").
  virtual std::string_view entity_type() const = 0;
  virtual std::string_view noun() const = 0;

  // The kind's own way of creating and updating, or none for the plain one.
  virtual const KindWrites* writes() const { return nullptr; }
  // Whether a plain update sets `field` from `body` (a save replaces every field the form holds,
  // clearing an absent one) or keeps the stored value.
  virtual bool UpdateSets(std::string_view /*field*/, const nlohmann::json& /*body*/) const {
    return true;
  }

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
