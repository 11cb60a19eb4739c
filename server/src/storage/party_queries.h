/*
 * Holds the SQL text for party groups and party item prices. The macros take an engine's JSON
 * expression as a string literal and join it to the shared text, so the SQLite and PostgreSQL
 * versions of a statement differ in that expression alone. Each list statement has a count
 * statement with the same filters and the same leading placeholders, and the two have to change
 * together.
 */
#pragma once

// The statements of party groups and party item prices (sql_store_parties.cc). Those that read a
// field of a synchronised record's JSON are written once per engine: json_extract on SQLite, the
// jsonb ->> operator on PostgreSQL.

namespace lumeno::storage::queries {

// Refers to g from the enclosing query, which must therefore alias party_groups as g. A group
// without live parties gets 0 and keeps its row.
#define LUMENO_PARTY_COUNT(PARTY_GROUP_FIELD)                                   \
  "(SELECT COUNT(*) FROM sync_records p WHERE p.company_id = g.company_id AND " \
  "p.entity_type = 'party' AND p.is_deleted = 0 AND " PARTY_GROUP_FIELD " = g.id)"

// $2 is a whole LIKE pattern, wildcards included, and must be in lower case to match on
// PostgreSQL: "%acc%" finds "Accra shops". A null $2 turns the filter off, and the casts give that
// parameter a type. Ordering by g.id after the name keeps pages stable when names are equal.
#define LUMENO_LIST_GROUPS(COUNT)                                                                \
  "SELECT g.id, g.company_id, g.name, g.description, " COUNT                                     \
  ", g.created_at, g.updated_at FROM party_groups g WHERE g.company_id = $1 "                    \
  "AND (CAST($2 AS TEXT) IS NULL OR LOWER(g.name) LIKE CAST($2 AS TEXT)) ORDER BY g.name, g.id " \
  "LIMIT $3 OFFSET $4"

#define LUMENO_FIND_GROUP(COUNT)                             \
  "SELECT g.id, g.company_id, g.name, g.description, " COUNT \
  ", g.created_at, g.updated_at FROM party_groups g WHERE g.company_id = $1 AND g.id = $2"

inline constexpr const char kListPartyGroupsSqlite[] =
    LUMENO_LIST_GROUPS(LUMENO_PARTY_COUNT("json_extract(p.payload, '$.groupId')"));
inline constexpr const char kListPartyGroupsPostgres[] =
    LUMENO_LIST_GROUPS(LUMENO_PARTY_COUNT("(p.payload::jsonb ->> 'groupId')"));
inline constexpr const char kFindPartyGroupSqlite[] =
    LUMENO_FIND_GROUP(LUMENO_PARTY_COUNT("json_extract(p.payload, '$.groupId')"));
inline constexpr const char kFindPartyGroupPostgres[] =
    LUMENO_FIND_GROUP(LUMENO_PARTY_COUNT("(p.payload::jsonb ->> 'groupId')"));

#undef LUMENO_PARTY_COUNT
#undef LUMENO_LIST_GROUPS
#undef LUMENO_FIND_GROUP

inline constexpr const char kCountPartyGroups[] =
    "SELECT COUNT(*) FROM party_groups g WHERE g.company_id = $1 "
    "AND (CAST($2 AS TEXT) IS NULL OR LOWER(g.name) LIKE CAST($2 AS TEXT))";
inline constexpr const char kInsertPartyGroup[] =
    "INSERT INTO party_groups (id, company_id, name, description, created_at, updated_at) "
    "VALUES ($1, $2, $3, $4, $5, $6)";
// Affects zero rows when the company has no such group, which is how a missing group shows.
inline constexpr const char kUpdatePartyGroup[] =
    "UPDATE party_groups SET name = $3, description = $4, updated_at = $5 "
    "WHERE company_id = $1 AND id = $2";
inline constexpr const char kDeletePartyGroup[] =
    "DELETE FROM party_groups WHERE company_id = $1 AND id = $2";

// Prices of live parties only; the party's name comes from its record.
#define LUMENO_LIST_PRICES(NAME)                                                               \
  "SELECT pp.id, pp.company_id, pp.party_id, " NAME                                            \
  ", pp.item_id, pp.price_pesewas, pp.created_at, pp.updated_at FROM party_item_prices pp "    \
  "JOIN sync_records p ON p.company_id = pp.company_id AND p.entity_type = 'party' AND "       \
  "p.id = pp.party_id AND p.is_deleted = 0 WHERE pp.company_id = $1 "                          \
  "AND (CAST($2 AS TEXT) IS NULL OR pp.party_id = CAST($2 AS TEXT)) AND (CAST($3 AS TEXT) IS " \
  "NULL OR pp.item_id = CAST($3 AS TEXT)) "                                                    \
  "ORDER BY 4, pp.id LIMIT $4 OFFSET $5"

// ORDER BY 4 means the fourth selected column, the party's name, so moving columns in the macro
// changes the sort.
inline constexpr const char kListPartyItemPricesSqlite[] =
    LUMENO_LIST_PRICES("json_extract(p.payload, '$.name')");
inline constexpr const char kListPartyItemPricesPostgres[] =
    LUMENO_LIST_PRICES("(p.payload::jsonb ->> 'name')");
#undef LUMENO_LIST_PRICES

// No column of p is selected, yet the join is needed: it leaves out prices of deleted parties, as
// the list does.
inline constexpr const char kCountPartyItemPrices[] =
    "SELECT COUNT(*) FROM party_item_prices pp "
    "JOIN sync_records p ON p.company_id = pp.company_id AND p.entity_type = 'party' AND "
    "p.id = pp.party_id AND p.is_deleted = 0 WHERE pp.company_id = $1 "
    "AND (CAST($2 AS TEXT) IS NULL OR pp.party_id = CAST($2 AS TEXT)) AND (CAST($3 AS TEXT) IS "
    "NULL OR pp.item_id = CAST($3 AS TEXT))";
// On a conflict the stored row keeps its id and created_at, and $1 is dropped. Setting 500 and
// then 700 for one party and item leaves one row, with the first id and the price 700.
inline constexpr const char kUpsertPartyItemPrice[] =
    "INSERT INTO party_item_prices (id, company_id, party_id, item_id, price_pesewas, "
    "created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $6) "
    "ON CONFLICT (company_id, party_id, item_id) DO UPDATE SET "
    "price_pesewas = excluded.price_pesewas, updated_at = excluded.updated_at";
// Reads the two columns that the upsert leaves alone on a conflict, since they may differ from the
// values passed to it.
inline constexpr const char kFindPartyItemPrice[] =
    "SELECT id, created_at FROM party_item_prices "
    "WHERE company_id = $1 AND party_id = $2 AND item_id = $3";
inline constexpr const char kDeletePartyItemPrice[] =
    "DELETE FROM party_item_prices WHERE company_id = $1 AND id = $2";

}  // namespace lumeno::storage::queries
