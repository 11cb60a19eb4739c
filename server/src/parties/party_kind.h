#pragma once

// The party kind: what parties add to the entity endpoints. Every party answered carries
// `balancePesewas`, `totalReceivablePesewas` and `totalPayablePesewas` from the documents and
// payments the service holds (parties/party_service.h). Thread-safe.

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "parties/party_service.h"
#include "records/kind_behaviour.h"

namespace lumeno::parties {

// What the party service needs of a stored party record.
PartyRef PartyRefOf(const nlohmann::json& record);

class PartyKind : public records::KindBehaviour {
 public:
  explicit PartyKind(PartyService& parties) : parties_(parties) {}

  std::string_view entity_type() const override { return "party"; }
  Status AddFigures(const domain::Actor& actor, std::vector<nlohmann::json>& page) const override;

 private:
  PartyService& parties_;
};

}  // namespace lumeno::parties
