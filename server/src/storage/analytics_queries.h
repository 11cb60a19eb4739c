#pragma once

// The analytics' sums (sql_store_analytics.cc), read from the synchronised records' JSON. Each
// statement is written once and spelled per engine by the dialect macros: json_extract and
// json_each on SQLite, the ->> operator on the parsed copy and jsonb_array_elements on PostgreSQL,
// and byte-order collation for names on both.
//
// Sales are the live sale invoices less the live credit notes that are neither "Draft", "Void"
// nor "Cancelled", at their totals in pesewas, dated from $2 to $3 (both included).

namespace lumeno::storage::queries {

// F(alias, field): a text field; I(alias, field): an integer field; L / LI / LR: a text,
// integer or real field of a document line `li`; C: byte-order collation; LINES: the join that
// gives each document's lines as `li`.
#define LUMENO_SQLITE_F(A, N) "json_extract(" A ".payload, '$." N "')"
#define LUMENO_SQLITE_I(A, N) "CAST(json_extract(" A ".payload, '$." N "') AS INTEGER)"
#define LUMENO_SQLITE_L(N) "json_extract(li.value, '$." N "')"
#define LUMENO_SQLITE_LI(N) "CAST(json_extract(li.value, '$." N "') AS INTEGER)"
#define LUMENO_SQLITE_LR(N) "CAST(json_extract(li.value, '$." N "') AS REAL)"
#define LUMENO_SQLITE_C ""
#define LUMENO_SQLITE_LINES " CROSS JOIN json_each(d.payload, '$.lineItems') li"

#define LUMENO_PG_F(A, N) "(" A ".payload_jsonb ->> '" N "')"
#define LUMENO_PG_I(A, N) "CAST(" A ".payload_jsonb ->> '" N "' AS BIGINT)"
#define LUMENO_PG_L(N) "(li.value ->> '" N "')"
#define LUMENO_PG_LI(N) "CAST(li.value ->> '" N "' AS BIGINT)"
#define LUMENO_PG_LR(N) "CAST(li.value ->> '" N "' AS DOUBLE PRECISION)"
#define LUMENO_PG_C " COLLATE \"C\""
#define LUMENO_PG_LINES \
  " CROSS JOIN LATERAL jsonb_array_elements(d.payload_jsonb -> 'lineItems') li"

// The documents `d` that count as sales in the period.
#define LUMENO_SALES_WHERE(F, C) \
  " WHERE d.company_id = $1 AND d.entity_type = 'invoice' AND d.is_deleted = 0 AND " F(     \
      "d", "documentType") " IN ('SaleInvoice', 'CreditNote') AND " F("d", "status")          \
      " NOT IN ('Draft', 'Void', 'Cancelled') AND " F("d", "invoiceDate") C " >= $2 AND " F( \
          "d", "invoiceDate") C " <= $3"
// A document's total, negative for a credit note.
#define LUMENO_SIGNED(F, I, VALUE) \
  "(CASE WHEN " F("d", "documentType") " = 'CreditNote' THEN -" VALUE " ELSE " VALUE " END)"
#define LUMENO_SALE(F, I) LUMENO_SIGNED(F, I, I("d", "totalPesewas"))
// The document's party `p`, deleted or not (past sales keep their customer).
#define LUMENO_JOIN_PARTY(F)                                                                  \
  " LEFT JOIN sync_records p ON p.company_id = d.company_id AND p.entity_type = 'party' AND " \
  "p.id = " F("d", "partyId")

#define LUMENO_SALES_BY_MONTH(F, I, C) \
  "SELECT substr(" F("d", "invoiceDate") ", 1, 7), CAST(SUM(" LUMENO_SALE(F, I) ") AS BIGINT) " \
  "FROM sync_records d" LUMENO_SALES_WHERE(F, C) " GROUP BY 1 ORDER BY 1"

#define LUMENO_SALES_COLLECTION(F, I, C) \
  "SELECT CAST(COALESCE(SUM(" LUMENO_SALE(F, I) "), 0) AS BIGINT), CAST(COALESCE(SUM(CASE WHEN " \
  F("d", "documentType") " = 'SaleInvoice' THEN " I("d", "paidPesewas")                          \
  " ELSE 0 END), 0) AS BIGINT) FROM sync_records d" LUMENO_SALES_WHERE(F, C)

#define LUMENO_CUSTOMER_NAME(F) "COALESCE(" F("p", "name") ", " F("d", "partyId") ")"
#define LUMENO_TOP_CUSTOMERS(F, I, C) \
  "SELECT " LUMENO_CUSTOMER_NAME(F) ", CAST(SUM(" LUMENO_SALE(F, I) ") AS BIGINT), SUM(CASE WHEN " \
  F("d", "documentType") " = 'SaleInvoice' THEN 1 ELSE 0 END) FROM sync_records d"                 \
  LUMENO_JOIN_PARTY(F) LUMENO_SALES_WHERE(F, C) " GROUP BY " F("d", "partyId") ", " F(          \
      "p", "name") " HAVING SUM(" LUMENO_SALE(F, I) ") > 0 ORDER BY 2 DESC, " LUMENO_CUSTOMER_NAME(F) \
      C ", " F("d", "partyId") C " LIMIT $4"

// Lines grouped by item, or by description when they name none; the item's name when the
// company has the item.
#define LUMENO_TOP_PRODUCTS(F, I, C, L, LI, LR, LINES) \
  "SELECT MIN(t.name), CAST(SUM(t.revenue) AS BIGINT), SUM(t.quantity) FROM (SELECT CASE WHEN " \
  "NULLIF(" L("itemId") ", '') IS NULL THEN 'd:' || " L("description") " ELSE 'i:' || " L(      \
      "itemId") " END AS product, COALESCE(" F("i", "name") ", " L("description")               \
  ") AS name, " LUMENO_SIGNED(F, I, LI("totalPesewas")) " AS revenue, " LUMENO_SIGNED(          \
      F, I, LR("quantity")) " AS quantity FROM sync_records d" LINES                            \
  " LEFT JOIN sync_records i ON i.company_id = d.company_id AND i.entity_type = 'item' AND "    \
  "i.id = " L("itemId") LUMENO_SALES_WHERE(F, C) ") t GROUP BY t.product HAVING SUM(t.revenue) " \
  "> 0 ORDER BY 2 DESC, MIN(t.name)" C ", t.product" C " LIMIT $4"

#define LUMENO_REGION(F) "NULLIF(TRIM(" F("p", "region") "), '')"
#define LUMENO_SALES_BY_REGION(F, I, C)                                                         \
  "SELECT " LUMENO_REGION(F) ", CAST(SUM(" LUMENO_SALE(F, I) ") AS BIGINT), COUNT(DISTINCT " F( \
      "d", "partyId") ") FROM sync_records d" LUMENO_JOIN_PARTY(F)                              \
      LUMENO_SALES_WHERE(F, C) " GROUP BY " LUMENO_REGION(F) " HAVING SUM(" LUMENO_SALE(        \
          F, I) ") > 0 ORDER BY 2 DESC, " LUMENO_REGION(F) " IS NULL, " LUMENO_REGION(F) C

// Live payments and expenses `c`: received money is in, payments made and expenses are out.
#define LUMENO_CASH_DATE(F) "COALESCE(" F("c", "paymentDate") ", " F("c", "expenseDate") ")"
#define LUMENO_CASH_WHERE                                               \
  " WHERE c.company_id = $1 AND c.is_deleted = 0 AND c.entity_type IN " \
  "('payment', 'expense')"
#define LUMENO_CASH_IN(F) "(c.entity_type = 'payment' AND " F("c", "direction") " = 'In')"
#define LUMENO_CASH_BY_MONTH(F, I, C) \
  "SELECT substr(" LUMENO_CASH_DATE(F) ", 1, 7), CAST(COALESCE(SUM(CASE WHEN " LUMENO_CASH_IN( \
      F) " THEN " I("c", "amountPesewas") " ELSE 0 END), 0) AS BIGINT), CAST(COALESCE(SUM(CASE " \
     "WHEN " LUMENO_CASH_IN(F) " THEN 0 ELSE " I("c", "amountPesewas")                          \
  " END), 0) AS BIGINT) FROM sync_records c" LUMENO_CASH_WHERE " AND " LUMENO_CASH_DATE(F) C    \
  " >= $2 AND " LUMENO_CASH_DATE(F) C " <= $3 GROUP BY 1 ORDER BY 1"
#define LUMENO_FIRST_CASH_DATE(F, I, C) \
  "SELECT MIN(" LUMENO_CASH_DATE(F) C ") FROM sync_records c" LUMENO_CASH_WHERE

// What customers owe on sale invoices, by due date.
#define LUMENO_RECEIVABLES(F, I, C) \
  "SELECT NULLIF(" F("d", "dueDate") ", ''), CAST(SUM(" I("d", "balancePesewas")             \
  ") AS BIGINT) FROM sync_records d WHERE d.company_id = $1 AND d.entity_type = 'invoice' AND " \
  "d.is_deleted = 0 AND " F("d", "documentType") " = 'SaleInvoice' AND " F("d", "status")        \
  " NOT IN ('Draft', 'Void', 'Cancelled', 'Paid') AND " I("d", "balancePesewas")                 \
  " > 0 GROUP BY 1"

// One constant per statement and engine.
#define LUMENO_BOTH(NAME, MACRO)                                \
  inline constexpr const char NAME##Sqlite[] =                  \
      MACRO(LUMENO_SQLITE_F, LUMENO_SQLITE_I, LUMENO_SQLITE_C); \
  inline constexpr const char NAME##Postgres[] = MACRO(LUMENO_PG_F, LUMENO_PG_I, LUMENO_PG_C);

LUMENO_BOTH(kSalesByMonth, LUMENO_SALES_BY_MONTH)
LUMENO_BOTH(kSalesCollection, LUMENO_SALES_COLLECTION)
LUMENO_BOTH(kTopCustomers, LUMENO_TOP_CUSTOMERS)
LUMENO_BOTH(kSalesByRegion, LUMENO_SALES_BY_REGION)
LUMENO_BOTH(kCashByMonth, LUMENO_CASH_BY_MONTH)
LUMENO_BOTH(kFirstCashDate, LUMENO_FIRST_CASH_DATE)
LUMENO_BOTH(kReceivablesByDueDate, LUMENO_RECEIVABLES)
inline constexpr const char kTopProductsSqlite[] =
    LUMENO_TOP_PRODUCTS(LUMENO_SQLITE_F, LUMENO_SQLITE_I, LUMENO_SQLITE_C, LUMENO_SQLITE_L,
                        LUMENO_SQLITE_LI, LUMENO_SQLITE_LR, LUMENO_SQLITE_LINES);
inline constexpr const char kTopProductsPostgres[] =
    LUMENO_TOP_PRODUCTS(LUMENO_PG_F, LUMENO_PG_I, LUMENO_PG_C, LUMENO_PG_L, LUMENO_PG_LI,
                        LUMENO_PG_LR, LUMENO_PG_LINES);

#undef LUMENO_BOTH
#undef LUMENO_RECEIVABLES
#undef LUMENO_FIRST_CASH_DATE
#undef LUMENO_CASH_BY_MONTH
#undef LUMENO_CASH_IN
#undef LUMENO_CASH_WHERE
#undef LUMENO_CASH_DATE
#undef LUMENO_SALES_BY_REGION
#undef LUMENO_REGION
#undef LUMENO_TOP_PRODUCTS
#undef LUMENO_TOP_CUSTOMERS
#undef LUMENO_CUSTOMER_NAME
#undef LUMENO_SALES_COLLECTION
#undef LUMENO_SALES_BY_MONTH
#undef LUMENO_JOIN_PARTY
#undef LUMENO_SALE
#undef LUMENO_SIGNED
#undef LUMENO_SALES_WHERE
#undef LUMENO_SQLITE_F
#undef LUMENO_SQLITE_I
#undef LUMENO_SQLITE_L
#undef LUMENO_SQLITE_LI
#undef LUMENO_SQLITE_LR
#undef LUMENO_SQLITE_C
#undef LUMENO_SQLITE_LINES
#undef LUMENO_PG_F
#undef LUMENO_PG_I
#undef LUMENO_PG_L
#undef LUMENO_PG_LI
#undef LUMENO_PG_LR
#undef LUMENO_PG_C
#undef LUMENO_PG_LINES

}  // namespace lumeno::storage::queries
