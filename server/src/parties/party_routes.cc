// The party calls: the party records themselves (records/record_routes.h), and
// GET /parties/:id/statement (ViewParties);
// GET /party-groups, GET /party-groups/:id (ViewParties: the party form and detail read them);
// POST, PUT, DELETE on party groups (ManagePartyGroups); GET, POST /party-item-prices and
// DELETE /party-item-prices/:id (ManagePartyPricing).

#include "parties/party_routes.h"

#include "domain/permissions.h"
#include "http/envelope.h"
#include "http/json_input.h"
#include "parties/party_kind.h"
#include "records/record_routes.h"
#include "sync/record_kinds.h"

namespace lumeno::parties {
namespace {

using domain::Permission;
using nlohmann::json;

// The description key is always written: a group without one sends null, not a missing key, so a
// client can read all six keys without testing for them.
json GroupJson(const domain::PartyGroup& g) {
  return {{"id", g.id},
          {"name", g.name},
          {"description", g.description ? json(*g.description) : json()},
          {"partyCount", g.party_count},
          {"createdAt", FormatInstant(g.created_at)},
          {"updatedAt", FormatInstant(g.updated_at)}};
}

// The price goes out as the stored integer of pesewas with no conversion, so 1250 is sent as 1250.
// Only the party's name comes along; the item is given by its id alone.
json PriceJson(const domain::PartyItemPrice& p) {
  return {{"id", p.id},
          {"partyId", p.party_id},
          {"partyName", p.party_name},
          {"itemId", p.item_id},
          {"pricePesewas", p.price_pesewas},
          {"createdAt", FormatInstant(p.created_at)},
          {"updatedAt", FormatInstant(p.updated_at)}};
}

// The party's name is passed in separately because the service builds the statement from the
// party's type and opening balance, not its name. Entries keep the order the service gave them,
// which the running balances depend on. Totals and balances are copied, not worked out here, so
// any change to the arithmetic belongs behind PartyService::Statement.
json StatementJson(const std::string& party_name, const domain::PartyStatement& s) {
  json entries = json::array();
  for (const auto& e : s.entries) {
    entries.push_back({{"date", e.date},
                       {"type", e.type},
                       {"description", e.description},
                       {"debitPesewas", e.debit_pesewas},
                       {"creditPesewas", e.credit_pesewas},
                       {"runningBalancePesewas", e.running_balance_pesewas}});
  }
  return {{"partyName", party_name},
          {"fromDate", s.from_date},
          {"toDate", s.to_date},
          {"openingBalancePesewas", s.opening_balance_pesewas},
          {"totalDebitPesewas", s.total_debit_pesewas},
          {"totalCreditPesewas", s.total_credit_pesewas},
          {"closingBalancePesewas", s.closing_balance_pesewas},
          {"entries", std::move(entries)}};
}

// Fills in page 1 and 20 rows when the query leaves them out, and gives back the first bad value's
// error, page before pageSize. The upper limit of 1000 rows is not applied here; CheckPage in the
// service does that, so other callers of the service are held to it too.
StatusOr<PageRequest> ReadPage(const http::Request& r) {
  auto page = http::PositiveQuery(r, "page", 1);
  if (!page.ok()) return page.status();
  auto size = http::PositiveQuery(r, "pageSize", 20);
  if (!size.ok()) return size.status();
  return PageRequest{*page, *size};
}

// A blank value counts as not sent: "?search=" lists the same groups as no search at all, and a
// blank partyId or itemId does not become a filter for the empty id.
std::optional<std::string> QueryText(const http::Request& r, std::string_view name) {
  const auto value = r.Query(name);
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

// Shared by POST and PUT, and it checks types only; length and content are checked by CheckGroup
// in the service. PUT therefore replaces both fields: a body with a name but no description clears
// the stored description.
StatusOr<PartyGroupInput> ReadGroup(const json& body) {
  PartyGroupInput input;
  const json name = body.value("name", json());
  if (!name.is_null() && !name.is_string()) return ValidationError("name must be text");
  // A missing or null name becomes "" and is let through, so that CheckGroup refuses it with "Name
  // is required" rather than a message about its type.
  input.name = name.is_string() ? name.get<std::string>() : "";
  const json description = body.value("description", json());
  if (!description.is_null() && !description.is_string()) {
    return ValidationError("description must be text");
  }
  // Missing, null and "" all leave the description unset, so an empty text is never passed to the
  // service as a description.
  if (description.is_string() && !description.get<std::string>().empty()) {
    input.description = description.get<std::string>();
  }
  return input;
}

StatusOr<PartyPriceInput> ReadPrice(const json& body) {
  PartyPriceInput input;
  // Both ids must be proved present and non-empty here, because the body is const and reading a
  // missing key from it with [] below is undefined in nlohmann::json.
  for (const char* key : {"partyId", "itemId"}) {
    const json value = body.value(key, json());
    if (!value.is_string() || value.get<std::string>().empty()) {
      return ValidationError(std::string(key) + " is required");
    }
  }
  input.party_id = body["partyId"].get<std::string>();
  input.item_id = body["itemId"].get<std::string>();
  const json price = body.value("pricePesewas", json());
  // Fractions and quoted numbers are refused, not rounded or converted: 12.5, 12.0 and "12" all
  // fail. A negative whole number passes here and is refused by SetPrice.
  if (!price.is_number_integer()) return ValidationError("pricePesewas must be a whole number");
  // The JSON parser holds non-negative numbers as unsigned 64-bit, so 9223372036854775808 would
  // turn negative in the int64_t read below. The range must be tested before that conversion.
  if (price.is_number_unsigned() && price.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
    return ValidationError("pricePesewas is too large");
  }
  input.price_pesewas = price.get<int64_t>();
  return input;
}

// Turns the result of the get, create and update calls into an answer. The status argument applies
// to success only; an error's HTTP status comes from the group's own Status.
http::Response GroupAnswer(const StatusOr<domain::PartyGroup>& group, int status = 200) {
  if (!group.ok()) return http::Error(group.status());
  return http::Ok(GroupJson(*group), status);
}

// The handlers hold the guard and the service by reference, so both must outlive the router. Each
// one asks the guard first, before reading the query or body, so a caller without the permission
// learns nothing about the input or the group. The company comes from the actor, never from the
// request.
void AddGroupRoutes(http::Router& router, const auth::Guard& guard, PartyService& parties) {
  router.Add("GET", "/api/v1/party-groups", [&guard, &parties](http::Request& r) {
    auto actor = guard.Company(r, Permission::kViewParties);
    if (!actor.ok()) return http::Error(actor.status());
    auto page = ReadPage(r);
    if (!page.ok()) return http::Error(page.status());
    // The page has passed only the checks in ReadPage at this point; a size of 5000 would be
    // refused inside ListGroups.
    auto groups = parties.ListGroups(actor->company_id, QueryText(r, "search"), *page);
    if (!groups.ok()) return http::Error(groups.status());
    json out = json::array();
    for (const auto& g : groups->rows) out.push_back(GroupJson(g));
    return http::OkPage(out, {page->page, page->page_size, groups->total_count});
  });

  router.Add("GET", "/api/v1/party-groups/:id", [&guard, &parties](http::Request& r) {
    auto actor = guard.Company(r, Permission::kViewParties);
    if (!actor.ok()) return http::Error(actor.status());
    return GroupAnswer(parties.GetGroup(actor->company_id, std::string(r.Param("id"))));
  });

  router.Add("POST", "/api/v1/party-groups", [&guard, &parties](http::Request& r) {
    auto actor = guard.Company(r, Permission::kManagePartyGroups);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto input = ReadGroup(body);
    if (!input.ok()) return http::Error(input.status());
    // 201 is sent only when the group was stored; a refused name still answers with its own error
    // status.
    return GroupAnswer(parties.CreateGroup(*actor, *input), 201);
  });

  router.Add("PUT", "/api/v1/party-groups/:id", [&guard, &parties](http::Request& r) {
    auto actor = guard.Company(r, Permission::kManagePartyGroups);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto input = ReadGroup(body);
    if (!input.ok()) return http::Error(input.status());
    return GroupAnswer(parties.UpdateGroup(*actor, std::string(r.Param("id")), *input));
  });

  router.Add("DELETE", "/api/v1/party-groups/:id", [&guard, &parties](http::Request& r) {
    auto actor = guard.Company(r, Permission::kManagePartyGroups);
    if (!actor.ok()) return http::Error(actor.status());
    const std::string id(r.Param("id"));
    // DeleteGroup also takes the group off its parties, so this one call can change many party
    // records and can fail after some of them have changed. Sending the same DELETE again carries
    // on from there.
    if (auto deleted = parties.DeleteGroup(*actor, id); !deleted.ok()) return http::Error(deleted);
    return http::Ok({{"id", id}});
  });
}

// Even the listing needs ManagePartyPricing, unlike the group listing, which ViewParties is enough
// for. As with the groups, the handlers keep references to the guard and the service.
void AddPriceRoutes(http::Router& router, const auth::Guard& guard, PartyService& parties) {
  router.Add("GET", "/api/v1/party-item-prices", [&guard, &parties](http::Request& r) {
    auto actor = guard.Company(r, Permission::kManagePartyPricing);
    if (!actor.ok()) return http::Error(actor.status());
    auto page = ReadPage(r);
    if (!page.ok()) return http::Error(page.status());
    // Both filters are optional here, but the service refuses the call when neither is given.
    auto prices = parties.ListPrices(actor->company_id, QueryText(r, "partyId"),
                                     QueryText(r, "itemId"), *page);
    if (!prices.ok()) return http::Error(prices.status());
    json out = json::array();
    for (const auto& p : prices->rows) out.push_back(PriceJson(p));
    return http::OkPage(out, {page->page, page->page_size, prices->total_count});
  });

  router.Add("POST", "/api/v1/party-item-prices", [&guard, &parties](http::Request& r) {
    auto actor = guard.Company(r, Permission::kManagePartyPricing);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto input = ReadPrice(body);
    if (!input.ok()) return http::Error(input.status());
    // The answer is built from the price SetPrice returns, not from the input, so it carries the
    // id, times and party name as the store gave them.
    auto price = parties.SetPrice(*actor, *input);
    if (!price.ok()) return http::Error(price.status());
    return http::Ok(PriceJson(*price), 201);
  });

  router.Add("DELETE", "/api/v1/party-item-prices/:id", [&guard, &parties](http::Request& r) {
    auto actor = guard.Company(r, Permission::kManagePartyPricing);
    if (!actor.ok()) return http::Error(actor.status());
    const std::string id(r.Param("id"));
    // The service does not look the price up first, so the answer for an unknown id is whatever
    // the store's delete reports.
    if (auto removed = parties.RemovePrice(*actor, id); !removed.ok()) return http::Error(removed);
    return http::Ok({{"id", id}});
  });
}

}  // namespace

// Registers the general record calls for parties first, then the statement, group and price calls.
// The router keeps references to the guard and both services, so they must live as long as it
// does.
void AddPartyRoutes(http::Router& router, const auth::Guard& guard, records::RecordService& records,
                    PartyService& parties) {
  const sync::RecordKind* kind = sync::FindRecordKind("parties");
  records::AddRecordRoutes(router, guard, records, *kind);
  // The kind pointer is captured by value, because the local variable is gone by the time a
  // request arrives; the other three are references to objects the caller owns.
  router.Add(
      "GET", "/api/v1/parties/:id/statement", [&guard, &records, &parties, kind](http::Request& r) {
        auto actor = guard.Company(r, Permission::kViewParties);
        if (!actor.ok()) return http::Error(actor.status());
        // The party is fetched through the record service before any ledger work, since
        // PartyService::Statement does not check that the party exists. The type and opening
        // balance the statement needs also come from this record.
        auto party = records.Get(*actor, *kind, std::string(r.Param("id")));
        if (!party.ok()) return http::Error(party.status());
        const auto ref = PartyRefOf(*party);
        // A date left out of the query is passed as "", which the service takes as an open end.
        auto statement = parties.Statement(actor->company_id, ref, std::string(r.Query("fromDate")),
                                           std::string(r.Query("toDate")));
        if (!statement.ok()) return http::Error(statement.status());
        return http::Ok(StatementJson(ref.name, *statement));
      });
  AddGroupRoutes(router, guard, parties);
  AddPriceRoutes(router, guard, parties);
}

}  // namespace lumeno::parties
