/*
 * Checks a party's fields during sync and adds balances to party records on the entity endpoints.
 * Both paths work on the record's JSON in place and hand back only a Status.
 */
#include "parties/party_kind.h"

#include "domain/party_rules.h"

namespace lumeno::parties {

using nlohmann::json;

PartyRef PartyRefOf(const json& record) {
  PartyRef ref;
  ref.id = record.value("id", "");
  ref.name = record.value("name", "");
  ref.type = record.value("type", "Customer");
  const json opening = record.value("openingBalancePesewas", json(0));
  ref.opening_balance_pesewas = opening.is_number_integer() ? opening.get<int64_t>() : 0;
  return ref;
}

// The name must already be a string, or get throws. A missing region is added to the party as null
// by operator[] and is checked as no region.
Status PartyRules::Complete(const json& /*payload*/, json& party) const {
  const json& region = party["region"];
  return domain::CheckPartyFields(
      party["name"].get<std::string>(),
      region.is_string() ? std::optional<std::string>(region.get<std::string>()) : std::nullopt);
}

Status PartyRecords::AddFigures(const domain::Actor& actor, std::vector<json>& page) const {
  std::vector<PartyRef> refs;
  for (const auto& record : page) refs.push_back(PartyRefOf(record));
  auto figures = parties_.Figures(actor.company_id, refs);
  // Returns before a record is touched, so a failed lookup leaves the page without partial
  // figures.
  if (!figures.ok()) return figures.status();
  for (auto& record : page) {
    const auto& f = (*figures)[record.value("id", "")];
    record["balancePesewas"] = f.balance_pesewas;
    record["totalReceivablePesewas"] = f.receivable_pesewas;
    record["totalPayablePesewas"] = f.payable_pesewas;
  }
  return Status::Ok();
}

}  // namespace lumeno::parties
