#pragma once

// The party kind. In sync (PartyRules): a party's name and region are checked together
// (domain/party_rules.h). On the entity endpoints (PartyRecords): every party answered carries
// `balancePesewas`, `totalReceivablePesewas` and `totalPayablePesewas` from the documents and
// payments the service holds (parties/party_service.h). Thread-safe.

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "parties/party_service.h"
#include "records/kind_behaviour.h"
#include "sync/kind_rules.h"

namespace lumeno::parties {

// What the party service needs of a stored party record.
PartyRef PartyRefOf(const nlohmann::json& record);

class PartyRules : public sync::KindRules {
 public:
  std::string_view entity_type() const override { return "party"; }
  Status Complete(const nlohmann::json& payload, nlohmann::json& party) const override;
};

class PartyRecords : public records::KindBehaviour {
 public:
  explicit PartyRecords(PartyService& parties) : parties_(parties) {}

  std::string_view entity_type() const override { return "party"; }
  std::string_view noun() const override { return "Party"; }
  Status AddFigures(const domain::Actor& actor, std::vector<nlohmann::json>& page) const override;

 private:
  PartyService& parties_;
};

}  // namespace lumeno::parties
