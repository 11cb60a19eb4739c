/*
 * Registers two callbacks: one adds balances to a page of party records before it is answered, the
 * other takes the parties out of a group. The callbacks hold references to the services, store and
 * clock, so these must live as long as the callbacks can run.
 */
#include "parties/party_figures.h"

namespace lumeno::parties {

using nlohmann::json;

PartyRef PartyRefOf(const json& record) {
  PartyRef ref;
  ref.id = record.value("id", "");
  ref.name = record.value("name", "");
  ref.type = record.value("type", "Customer");
  // Read as json first, because a typed read would throw on null or text. Those values, and a
  // fraction such as 12.5, count as 0.
  const json opening = record.value("openingBalancePesewas", json(0));
  ref.opening_balance_pesewas = opening.is_number_integer() ? opening.get<int64_t>() : 0;
  return ref;
}

void ConnectPartyFigures(records::RecordService& records, sync::SyncService& sync,
                         storage::Store& store, const Clock& clock, PartyService& parties) {
  records.SetDecorator("party", [&parties](const domain::Actor& actor, std::vector<json>& page) {
    std::vector<PartyRef> refs;
    for (const auto& record : page) refs.push_back(PartyRefOf(record));
    // One call covers the whole page, and the results are matched back to the records by id.
    auto figures = parties.Figures(actor.company_id, refs);
    if (!figures.ok()) return figures.status();
    for (auto& record : page) {
      const auto& f = (*figures)[record.value("id", "")];
      record["balancePesewas"] = f.balance_pesewas;
      record["totalReceivablePesewas"] = f.receivable_pesewas;
      record["totalPayablePesewas"] = f.payable_pesewas;
    }
    return Status::Ok();
  });

  parties.SetUnassignGroup(
      [&sync, &store, &clock](const domain::Actor& actor, const std::string& group_id) -> Status {
        storage::RecordListQuery q;
        q.company_id = actor.company_id;
        q.entity_type = "party";
        q.conditions = {{"groupId", storage::RecordCondition::Op::kEquals, group_id}};
        auto members = store.ListSyncRecords(q);
        if (!members.ok()) return members.status();
        for (const auto& listed : members->records) {
          json record = json::parse(listed.payload);
          record["groupId"] = nullptr;
          record["updatedAt"] = FormatInstant(clock.Now());
          // Each party is its own change. The first error stops the loop, and parties already
          // applied are not restored here.
          const std::string id = record.value("id", "");
          LUMENO_RETURN_IF_ERROR(sync.Apply(actor, "party", id, sync::Operation::kUpdate, record));
        }
        return Status::Ok();
      });
}

}  // namespace lumeno::parties
