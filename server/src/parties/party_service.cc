/*
 * Keeps a company's party groups and party-specific prices in the party store, and works out
 * balances and statements from that store's ledger rows. Input is checked first, then any group,
 * party or item it depends on is looked up, and only then is something written. Each group or
 * price write hands the store its activity entry in the same call. Party records are the
 * exception: they are changed through the sync service, not written to a store directly. The
 * object holds only references, so the stores, sync service and clock must outlive it.
 */
#include "parties/party_service.h"

#include "common/crypto.h"
#include "domain/party_rules.h"
#include "domain/validation.h"

namespace lumeno::parties {
namespace {

// The message in CheckPage spells this number out, so the two must be changed together.
constexpr int64_t kMaxPageSize = 1000;

// Must pass before an offset is worked out: page 3 of 20 rows skips (3 - 1) * 20 = 40, while page
// 0 would give -20.
Status CheckPage(const PageRequest& page) {
  if (page.page < 1 || page.page_size < 1 || page.page_size > kMaxPageSize) {
    return ValidationError("page must be from 1 and pageSize from 1 to 1000");
  }
  return Status::Ok();
}

// A name of blanks alone is refused as missing, because it is trimmed for that test. The length is
// counted on the name as sent, before the trimming done on storing, and in characters. An absent
// description is accepted; one that is present must pass the same text check as the name.
Status CheckGroup(const PartyGroupInput& input) {
  if (domain::Trim(input.name).empty()) return ValidationError("Name is required");
  if (domain::CharacterCount(input.name) > domain::kMaxGroupNameLength) {
    return ValidationError("Name must be at most 200 characters");
  }
  if (!domain::IsCleanText(input.name) ||
      (input.description && !domain::IsCleanText(*input.description))) {
    return ValidationError("The text is not acceptable");
  }
  return Status::Ok();
}

// Fields are filled by position, so their order must match ActivityEntry. The caller passes the
// time in, which lets a create or update stamp the row and its log entry with the same instant.
domain::ActivityEntry Activity(const domain::Actor& actor, const char* action, std::string details,
                               TimePoint at) {
  return {NewUuid(), actor.company_id, actor.user_id, "", action, std::move(details), at};
}

}  // namespace

StatusOr<domain::PagedRows<domain::PartyGroup>> PartyService::ListGroups(
    const std::string& company_id, const std::optional<std::string>& search,
    const PageRequest& page) {
  LUMENO_RETURN_IF_ERROR(CheckPage(page));
  return store_.ListPartyGroups(company_id, search, page.page_size,
                                (page.page - 1) * page.page_size);
}

StatusOr<domain::PartyGroup> PartyService::GetGroup(const std::string& company_id,
                                                    const std::string& id) {
  // Two layers to unwrap: the outer result fails when the store fails, the inner optional is empty
  // when the company has no such group. Only the second becomes "not found", so a store failure is
  // not mistaken for a missing group.
  auto group = store_.FindPartyGroup(company_id, id);
  if (!group.ok()) return group.status();
  if (!*group) return NotFound("Party group not found");
  return **group;
}

StatusOr<domain::PartyGroup> PartyService::CreateGroup(const domain::Actor& actor,
                                                       const PartyGroupInput& input) {
  LUMENO_RETURN_IF_ERROR(CheckGroup(input));
  const TimePoint now = clock_.Now();
  // One reading of the clock serves as created_at, updated_at and the log time, so a new group's
  // two times are equal. The party count starts at 0, as no party can refer to an id made just
  // now.
  domain::PartyGroup group{
      NewUuid(), actor.company_id, domain::Trim(input.name), input.description, 0, now, now};
  LUMENO_RETURN_IF_ERROR(store_.CreatePartyGroup(
      group, Activity(actor, "PartyGroupCreated", "Party group \"" + group.name + "\"", now)));
  return group;
}

StatusOr<domain::PartyGroup> PartyService::UpdateGroup(const domain::Actor& actor,
                                                       const std::string& id,
                                                       const PartyGroupInput& input) {
  LUMENO_RETURN_IF_ERROR(CheckGroup(input));
  // Loading the stored group first keeps its id, creation time and party count, and stops the
  // update when the company has no such group.
  auto group = GetGroup(actor.company_id, id);
  if (!group.ok()) return group.status();
  group->name = domain::Trim(input.name);
  group->description = input.description;
  group->updated_at = clock_.Now();
  LUMENO_RETURN_IF_ERROR(store_.UpdatePartyGroup(
      *group, Activity(actor, "PartyGroupUpdated", "Party group \"" + group->name + "\"",
                       group->updated_at)));
  return group;
}

Status PartyService::DeleteGroup(const domain::Actor& actor, const std::string& id) {
  // The lookup comes before any party is touched, so an unknown id changes nothing; it also
  // supplies the name for the log entry.
  auto group = GetGroup(actor.company_id, id);
  if (!group.ok()) return group.status();
  // Parties first: a failure part way leaves the group in place, to be deleted again.
  LUMENO_RETURN_IF_ERROR(UnassignGroup(actor, id));
  return store_.DeletePartyGroup(
      actor.company_id, id,
      Activity(actor, "PartyGroupDeleted", "Party group \"" + group->name + "\"", clock_.Now()));
}

// Clears the group from each party that refers to it, one sync update per party. It stops at the
// first failure and leaves earlier parties changed. A second run finds only those still carrying
// the group id, so repeating it is harmless.
Status PartyService::UnassignGroup(const domain::Actor& actor, const std::string& group_id) {
  storage::RecordListQuery q;
  q.company_id = actor.company_id;
  q.entity_type = "party";
  q.conditions = {{"groupId", storage::RecordCondition::Op::kEquals, group_id}};
  auto members = record_store_.ListSyncRecords(q);
  if (!members.ok()) return members.status();
  for (const auto& listed : members->records) {
    // The whole stored record is sent back with two fields changed, so the party's other fields
    // are kept as they were.
    nlohmann::json record = nlohmann::json::parse(listed.payload);
    record["groupId"] = nullptr;
    record["updatedAt"] = FormatInstant(clock_.Now());
    const std::string id = record.value("id", "");
    LUMENO_RETURN_IF_ERROR(sync_.Apply(actor, "party", id, sync::Operation::kUpdate, record));
  }
  return Status::Ok();
}

StatusOr<domain::PagedRows<domain::PartyItemPrice>> PartyService::ListPrices(
    const std::string& company_id, const std::optional<std::string>& party_id,
    const std::optional<std::string>& item_id, const PageRequest& page) {
  // Without this, a call with no filter would ask for every price of the company.
  if (!party_id && !item_id) return ValidationError("partyId or itemId is required");
  LUMENO_RETURN_IF_ERROR(CheckPage(page));
  return store_.ListPartyItemPrices(company_id, party_id, item_id, page.page_size,
                                    (page.page - 1) * page.page_size);
}

// A deleted record is still found by the store, so is_deleted is tested as well, and both cases
// give the same message. A store failure is passed on as it is.
Status PartyService::CheckLive(const std::string& company_id, const std::string& entity_type,
                               const std::string& id, const char* missing) {
  auto record = record_store_.FindSyncRecord(company_id, entity_type, id);
  if (!record.ok()) return record.status();
  if (!*record || (*record)->is_deleted) return ValidationError(missing);
  return Status::Ok();
}

StatusOr<domain::PartyItemPrice> PartyService::SetPrice(const domain::Actor& actor,
                                                        const PartyPriceInput& input) {
  if (input.party_id.empty()) return ValidationError("partyId is required");
  if (input.item_id.empty()) return ValidationError("itemId is required");
  // Zero is a valid price; only negative amounts are refused.
  if (input.price_pesewas < 0) return ValidationError("pricePesewas must not be negative");
  // The party is checked before the item, so when both are missing the caller is told about the
  // party.
  LUMENO_RETURN_IF_ERROR(CheckLive(actor.company_id, "party", input.party_id, "Party not found"));
  LUMENO_RETURN_IF_ERROR(CheckLive(actor.company_id, "item", input.item_id, "Item not found"));
  const TimePoint now = clock_.Now();
  domain::PartyItemPrice price{
      NewUuid(), actor.company_id, input.party_id, "", input.item_id, input.price_pesewas, now,
      now};
  // Returns the store's version of the price, since the local one has a blank party name.
  return store_.SetPartyItemPrice(
      price, Activity(actor, "PartyPriceSet",
                      "Party " + input.party_id + ", item " + input.item_id + ": " +
                          std::to_string(input.price_pesewas) + " pesewas",
                      now));
}

Status PartyService::RemovePrice(const domain::Actor& actor, const std::string& id) {
  return store_.DeletePartyItemPrice(
      actor.company_id, id, Activity(actor, "PartyPriceRemoved", "Price " + id, clock_.Now()));
}

StatusOr<std::map<std::string, domain::PartyFigures>> PartyService::Figures(
    const std::string& company_id, const std::vector<PartyRef>& parties) {
  std::vector<std::string> ids;
  for (const auto& p : parties) ids.push_back(p.id);
  // One query fetches the rows of all the parties, and each party's figures are then computed from
  // that shared list by its id. The first party that fails ends the whole call, with no partial
  // map.
  auto rows = store_.ListPartyLedger(company_id, ids);
  if (!rows.ok()) return rows.status();
  std::map<std::string, domain::PartyFigures> out;
  for (const auto& p : parties) {
    auto figures = domain::ComputePartyFigures(p.id, p.type, p.opening_balance_pesewas, *rows);
    if (!figures.ok()) return figures.status();
    out[p.id] = *figures;
  }
  return out;
}

StatusOr<domain::PartyStatement> PartyService::Statement(const std::string& company_id,
                                                         const PartyRef& party,
                                                         const std::string& from_date,
                                                         const std::string& to_date) {
  if (!from_date.empty() && !domain::IsDate(from_date)) {
    return ValidationError("fromDate must be a date (YYYY-MM-DD)");
  }
  if (!to_date.empty() && !domain::IsDate(to_date)) {
    return ValidationError("toDate must be a date (YYYY-MM-DD)");
  }
  // Plain text comparison is enough because YYYY-MM-DD sorts by time: "2024-02-01" > "2024-01-31".
  // It relies on the format checks above. Equal dates pass and give a one-day statement.
  if (!from_date.empty() && !to_date.empty() && from_date > to_date) {
    return ValidationError("fromDate must not be after toDate");
  }
  // All of the party's rows are fetched, without the dates, and the range is handed to
  // BuildPartyStatement along with the opening balance.
  auto rows = store_.ListPartyLedger(company_id, {party.id});
  if (!rows.ok()) return rows.status();
  return BuildPartyStatement(party.type, party.opening_balance_pesewas, std::move(*rows), from_date,
                             to_date);
}

}  // namespace lumeno::parties
