// SqlStore: party groups, party item prices, and the documents and payments that make up a
// party's account. Field names in the JSON reads are the service's own; every value is bound.

#include <cctype>

#include "storage/party_queries.h"
#include "storage/sql_store_internal.h"

namespace lumeno::storage {
namespace q = queries;
using domain::LedgerRow;
using domain::PartyGroup;
using domain::PartyItemPrice;

namespace {

// Serves party groups, special prices per party and item, and the ledger rows of a set of parties.
// Reads lease a connection through With and convert rows by column position; writes run in a
// transaction together with their activity entry. Updates and deletes log only when exactly one
// row changed, and otherwise answer not found. postgres_ picks between the two dialects of a
// statement, and the ledger's text is built at run time because its placeholders depend on the
// number of parties.
std::string Lowered(const std::string& text) {
  std::string out = text;
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// An absent search and an empty one both bind null, so the statements see a single form of "no
// search". Other text is lowered and wrapped: "Retail" becomes "%retail%".
SqlValue SearchPattern(const std::optional<std::string>& search) {
  if (!search || search->empty()) return Null();
  return "%" + Lowered(*search) + "%";
}

// Used by the list and the find in both dialects, so all four statements must return these seven
// columns in this order.
PartyGroup RowToGroup(const SqlRow& r) {
  return {r.Text(0), r.Text(1), r.Text(2), r.OptText(3), r.Int(4), TimeAt(r, 5), TimeAt(r, 6)};
}

// The fourth column may be null and then reads as an empty string. The list statements of both
// dialects must return the same eight columns in this order.
PartyItemPrice RowToPrice(const SqlRow& r) {
  return {r.Text(0), r.Text(1), r.Text(2),    r.OptText(3).value_or(""),
          r.Text(4), r.Int(5),  TimeAt(r, 6), TimeAt(r, 7)};
}

// The ledger statement for `count` party ids bound from $2 on.
std::string LedgerSql(bool postgres, std::size_t count) {
  // Reads one top-level field of a record's JSON, giving NULL when it is missing. For "status" on
  // r it yields (r.payload::jsonb ->> 'status') or json_extract(r.payload, '$.status'). The name
  // goes straight into the SQL text, so pass only literals, as the calls below do.
  auto field = [postgres](const char* table, const char* name) {
    return postgres ? std::string("(") + table + ".payload::jsonb ->> '" + name + "')"
                    : std::string("json_extract(") + table + ".payload, '$." + name + "')";
  };
  std::string ids;
  // Numbering starts at 2 because $1 is the company: a count of 3 gives "$2, $3, $4".
  for (std::size_t i = 0; i < count; ++i) {
    ids += (i == 0 ? "$" : ", $") + std::to_string(i + 2);
  }
  // Invoices and payments share one row shape: COALESCE takes the invoice's date or total and
  // falls back to the payment's. The LEFT JOIN keeps records that have no linked document, with
  // the last two columns NULL, and it does not test is_deleted on the linked one. There is no
  // ORDER BY, so callers cannot rely on any order. ListPartyLedger reads the thirteen columns by
  // index.
  return "SELECT r.entity_type, r.id, " + field("r", "partyId") + ", COALESCE(" +
         field("r", "invoiceDate") + ", " + field("r", "paymentDate") + "), COALESCE(" +
         field("r", "totalPesewas") + ", " + field("r", "amountPesewas") + "), " +
         field("r", "createdAt") + ", " + field("r", "documentType") + ", " + field("r", "status") +
         ", " + field("r", "invoiceNumber") + ", " + field("r", "direction") + ", " +
         field("r", "referenceNumber") + ", " + field("d", "documentType") + ", " +
         field("d", "invoiceNumber") +
         " FROM sync_records r LEFT JOIN sync_records d ON d.company_id = r.company_id AND "
         "d.entity_type = 'invoice' AND d.id = r.document_id "
         "WHERE r.company_id = $1 AND r.is_deleted = 0 AND r.entity_type IN ('invoice', "
         "'payment') AND " +
         field("r", "partyId") + " IN (" + ids + ")";
}

}  // namespace

StatusOr<std::vector<LedgerRow>> SqlStore::ListPartyLedger(
    const std::string& company_id, const std::vector<std::string>& party_ids) {
  // With no ids the statement would end in "IN ()", which PostgreSQL rejects; returning here also
  // avoids leasing a connection.
  if (party_ids.empty()) return std::vector<LedgerRow>();
  return With<std::vector<LedgerRow>>("list party ledger", [&](SqlConnection& c) {
    // The company goes first and the ids follow, matching $1 and the placeholders LedgerSql
    // numbers from $2. The count passed to it must equal the number of ids bound here.
    SqlParams params = {company_id};
    for (const auto& id : party_ids) params.emplace_back(id);
    std::vector<LedgerRow> out;
    for (const auto& r : c.Query(LedgerSql(postgres_, party_ids.size()).c_str(), params)) {
      LedgerRow row;
      // The WHERE clause admits only 'invoice' and 'payment', so whatever is not a payment is a
      // document.
      row.kind = r.Text(0) == "payment" ? LedgerRow::Kind::kPayment : LedgerRow::Kind::kDocument;
      row.id = r.Text(1);
      // Fields missing from the JSON become an empty string or 0 rather than failing the whole
      // list. The reference and the linked document's fields below stay optional, so "none"
      // remains distinct from an empty value.
      row.party_id = r.OptText(2).value_or("");
      row.date = r.OptText(3).value_or("");
      row.amount_pesewas = r.OptInt(4).value_or(0);
      row.created_at = r.OptText(5).value_or("");
      row.document_type = r.OptText(6).value_or("");
      row.status = r.OptText(7).value_or("");
      row.number = r.OptText(8).value_or("");
      row.direction = r.OptText(9).value_or("");
      row.reference = r.OptText(10);
      row.linked_document_type = r.OptText(11);
      row.linked_document_number = r.OptText(12);
      out.push_back(std::move(row));
    }
    return out;
  });
}

StatusOr<domain::PagedRows<PartyGroup>> SqlStore::ListPartyGroups(
    const std::string& company_id, const std::optional<std::string>& search, int64_t limit,
    int64_t offset) {
  return With<domain::PagedRows<PartyGroup>>("list party groups", [&](SqlConnection& c) {
    domain::PagedRows<PartyGroup> page;
    const SqlValue pattern = SearchPattern(search);
    // Counted without limit and offset, so the total covers every page and not just the rows
    // returned.
    page.total_count = c.Query(q::kCountPartyGroups, {company_id, pattern}).front().Int(0);
    const char* sql = postgres_ ? q::kListPartyGroupsPostgres : q::kListPartyGroupsSqlite;
    for (const auto& r : c.Query(sql, {company_id, pattern, limit, offset})) {
      page.rows.push_back(RowToGroup(r));
    }
    return page;
  });
}

StatusOr<std::optional<PartyGroup>> SqlStore::FindPartyGroup(const std::string& company_id,
                                                             const std::string& id) {
  return With<std::optional<PartyGroup>>("find party group", [&](SqlConnection& c) {
    const char* sql = postgres_ ? q::kFindPartyGroupPostgres : q::kFindPartyGroupSqlite;
    auto rows = c.Query(sql, {company_id, id});
    if (rows.empty()) return std::optional<PartyGroup>();
    return std::optional<PartyGroup>(RowToGroup(rows.front()));
  });
}

Status SqlStore::CreatePartyGroup(const PartyGroup& g, const domain::ActivityEntry& activity) {
  return WithStatus("create party group", [&](SqlConnection& c) {
    InTransaction(c, [&] {
      c.Execute(q::kInsertPartyGroup, {g.id, g.company_id, g.name, Opt(g.description),
                                       Ms(g.created_at), Ms(g.updated_at)});
      InsertActivity(c, activity);
    });
  });
}

Status SqlStore::UpdatePartyGroup(const PartyGroup& g, const domain::ActivityEntry& activity) {
  auto changed = With<int64_t>("update party group", [&](SqlConnection& c) {
    return InTransaction(c, [&] {
      const int64_t n = c.Execute(
          q::kUpdatePartyGroup, {g.company_id, g.id, g.name, Opt(g.description), Ms(g.updated_at)});
      // Inside the transaction and only after a real change, so a missing group leaves no activity
      // entry behind.
      if (n == 1) InsertActivity(c, activity);
      return n;
    });
  });
  // The status has to be checked before the count is read. A name that breaks a unique constraint,
  // for instance, returns here as kConflict; only a successful statement that matched nothing
  // becomes not found.
  if (!changed.ok()) return changed.status();
  return *changed == 1 ? Status::Ok() : NotFound("Party group not found");
}

Status SqlStore::DeletePartyGroup(const std::string& company_id, const std::string& id,
                                  const domain::ActivityEntry& activity) {
  auto changed = With<int64_t>("delete party group", [&](SqlConnection& c) {
    return InTransaction(c, [&] {
      const int64_t n = c.Execute(q::kDeletePartyGroup, {company_id, id});
      if (n == 1) InsertActivity(c, activity);
      return n;
    });
  });
  if (!changed.ok()) return changed.status();
  return *changed == 1 ? Status::Ok() : NotFound("Party group not found");
}

StatusOr<domain::PagedRows<PartyItemPrice>> SqlStore::ListPartyItemPrices(
    const std::string& company_id, const std::optional<std::string>& party_id,
    const std::optional<std::string>& item_id, int64_t limit, int64_t offset) {
  return With<domain::PagedRows<PartyItemPrice>>("list party prices", [&](SqlConnection& c) {
    domain::PagedRows<PartyItemPrice> page;
    // The same two optional filters are bound in the same positions for the count and the list,
    // which keeps the total in line with the rows.
    page.total_count =
        c.Query(q::kCountPartyItemPrices, {company_id, Opt(party_id), Opt(item_id)}).front().Int(0);
    const char* sql = postgres_ ? q::kListPartyItemPricesPostgres : q::kListPartyItemPricesSqlite;
    for (const auto& r : c.Query(sql, {company_id, Opt(party_id), Opt(item_id), limit, offset})) {
      page.rows.push_back(RowToPrice(r));
    }
    return page;
  });
}

StatusOr<PartyItemPrice> SqlStore::SetPartyItemPrice(const PartyItemPrice& price,
                                                     const domain::ActivityEntry& activity) {
  return With<PartyItemPrice>("set party price", [&](SqlConnection& c) {
    return InTransaction(c, [&] {
      c.Execute(q::kUpsertPartyItemPrice,
                {price.id, price.company_id, price.party_id, price.item_id, price.price_pesewas,
                 Ms(price.updated_at)});
      InsertActivity(c, activity);
      // Read back in the same transaction because a price for this party and item may already
      // exist under another id and creation time. The caller gets those stored values, not the
      // ones it proposed in price.
      const auto rows =
          c.Query(q::kFindPartyItemPrice, {price.company_id, price.party_id, price.item_id});
      PartyItemPrice stored = price;
      stored.id = rows.front().Text(0);
      stored.created_at = TimeAt(rows.front(), 1);
      return stored;
    });
  });
}

// Goes by the price's own id, which is why SetPartyItemPrice has to return the stored one.
Status SqlStore::DeletePartyItemPrice(const std::string& company_id, const std::string& id,
                                      const domain::ActivityEntry& activity) {
  auto changed = With<int64_t>("delete party price", [&](SqlConnection& c) {
    return InTransaction(c, [&] {
      const int64_t n = c.Execute(q::kDeletePartyItemPrice, {company_id, id});
      if (n == 1) InsertActivity(c, activity);
      return n;
    });
  });
  if (!changed.ok()) return changed.status();
  return *changed == 1 ? Status::Ok() : NotFound("Price not found");
}

}  // namespace lumeno::storage
