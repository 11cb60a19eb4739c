// SqlStore: the synchronised records as the entity endpoints read them. A list is one SELECT over
// `sync_records` whose filters, searches and orders read fields of the records' JSON
// (json_extract on SQLite, the ->> operator on PostgreSQL's parsed copy, migration 0004), with a
// separate COUNT under the same conditions. Fields of other records (a document's party name) are
// read by a primary-key lookup per row rather than a join: a join's plan depends on the table's
// statistics, and right after a large first synchronisation PostgreSQL may not have them yet. Field
// and type names come from the service's own code and are checked to be plain names; every value a
// request carries is a bound parameter.

#include <cctype>
#include <stdexcept>

#include "storage/sql_store_internal.h"

namespace lumeno::storage {
namespace {

// By primary key only, the company checked on the row found: with the company in the condition a
// planner without statistics may pick one of the (company, type, ...) indexes and scan the type.
constexpr const char kFindRecord[] =
    "SELECT entity_type, id, company_id, payload, is_deleted, document_id, amount_pesewas "
    "FROM sync_records WHERE entity_type = $1 AND id = $2";

bool IsPlainName(const std::string& name) {
  if (name.empty()) return false;
  for (char ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
  }
  return true;
}

std::string Checked(std::string name) {
  if (!IsPlainName(name)) throw std::invalid_argument("not a plain field name: " + name);
  return name;
}

// Builds the statement text and its parameters together, so placeholders always match.
class ListStatement {
 public:
  ListStatement(const RecordListQuery& q, bool postgres) : q_(q), postgres_(postgres) {}

  // "name" reads the listed record; "party.name" reads the record a join names, by its primary
  // key (a lookup per listed row, whatever the planner knows of the table).
  std::string Field(const std::string& ref) const {
    const auto dot = ref.find('.');
    if (dot == std::string::npos) return Extract("r", Checked(ref));
    const std::string alias = ref.substr(0, dot);
    for (const auto& j : q_.joins) {
      if (j.alias != alias) continue;
      return "(SELECT CASE WHEN j.company_id = r.company_id THEN " +
             Extract("j", Checked(ref.substr(dot + 1))) +
             " END FROM sync_records j WHERE j.entity_type = '" + Checked(j.entity_type) +
             "' AND j.id = " + Extract("r", Checked(j.key_field)) + ")";
    }
    throw std::invalid_argument("no join named " + alias);
  }

  std::string Bind(SqlValue value) {
    params_.push_back(std::move(value));
    return "$" + std::to_string(params_.size());
  }

  // FROM ... WHERE ..., binding the values it needs.
  std::string FromWhere() {
    std::string sql = " FROM sync_records r WHERE r.company_id = " + Bind(q_.company_id);
    sql += " AND r.entity_type = " + Bind(q_.entity_type) + " AND r.is_deleted = 0";
    for (const auto& c : q_.conditions) {
      const char* op = c.op == RecordCondition::Op::kEquals    ? " = "
                       : c.op == RecordCondition::Op::kAtLeast ? " >= "
                                                               : " <= ";
      sql += " AND " + Field(c.field) + op + Bind(c.value);
    }
    if (q_.search && !q_.search->empty() && !q_.search_fields.empty()) {
      std::string lowered = *q_.search;
      for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      const std::string pattern = Bind("%" + lowered + "%");
      std::string any;
      for (const auto& f : q_.search_fields) {
        any += (any.empty() ? "" : " OR ") + std::string("LOWER(COALESCE(") + Field(f) +
               ", '')) LIKE " + pattern;
      }
      sql += " AND (" + any + ")";
    }
    if (q_.low_stock_only) {
      // Current stock: the opening stock plus the item's stock ledger.
      const std::string stock =
          "(" + Number(Field("openingStock")) +
          " + COALESCE((SELECT SUM(m.quantity) FROM stock_movements m WHERE m.company_id = "
          "r.company_id AND m.item_id = r.id), 0))";
      const std::string threshold = Number(Field("lowStockThreshold"));
      sql += " AND " + Field("trackInventory") + (postgres_ ? " = 'true'" : " = 1") + " AND " +
             Field("lowStockThreshold") + " IS NOT NULL AND " + stock + " <= " + threshold;
    }
    return sql;
  }

  std::string OrderBy() const {
    std::string sql;
    for (const auto& o : q_.order) {
      // Byte order on both engines, as the client's SQLite sorts.
      sql += (sql.empty() ? " ORDER BY " : ", ") + Field(o.field) +
             (postgres_ ? " COLLATE \"C\"" : "") + (o.descending ? " DESC" : " ASC");
    }
    return sql + (sql.empty() ? " ORDER BY " : ", ") + "r.id";
  }

  const SqlParams& params() const { return params_; }

 private:
  std::string Extract(const std::string& table, const std::string& name) const {
    if (postgres_) return "(" + table + ".payload_jsonb ->> '" + name + "')";
    return "json_extract(" + table + ".payload, '$." + name + "')";
  }

  std::string Number(const std::string& field) const {
    return postgres_ ? field + "::bigint" : field;
  }

  const RecordListQuery& q_;
  bool postgres_;
  SqlParams params_;
};

}  // namespace

StatusOr<std::optional<SyncRecord>> SqlStore::FindSyncRecord(const std::string& company_id,
                                                             const std::string& entity_type,
                                                             const std::string& id) {
  return With<std::optional<SyncRecord>>("find record", [&](SqlConnection& c) {
    auto rows = c.Query(kFindRecord, {entity_type, id});
    if (rows.empty() || rows.front().Text(2) != company_id) return std::optional<SyncRecord>();
    const auto& r = rows.front();
    return std::optional<SyncRecord>(SyncRecord{r.Text(0), r.Text(1), r.Text(2), r.Text(3),
                                                r.Bool(4), r.OptText(5), r.OptInt(6)});
  });
}

StatusOr<RecordListPage> SqlStore::ListSyncRecords(const RecordListQuery& query) {
  return With<RecordListPage>("list records", [&](SqlConnection& c) {
    RecordListPage page;
    ListStatement count(query, postgres_);
    const std::string count_sql = "SELECT COUNT(*)" + count.FromWhere();
    page.total_count = c.Query(count_sql.c_str(), count.params()).front().Int(0);

    ListStatement list(query, postgres_);
    std::string sql = "SELECT r.payload";
    for (const auto& f : query.extra_fields) sql += ", " + list.Field(f);
    sql += list.FromWhere() + list.OrderBy();
    if (query.limit > 0) {
      sql += " LIMIT " + list.Bind(query.limit);
      sql += " OFFSET " + list.Bind(query.offset);
    }
    for (const auto& row : c.Query(sql.c_str(), list.params())) {
      ListedRecord record{row.Text(0), {}};
      for (std::size_t i = 0; i < query.extra_fields.size(); ++i) {
        record.extras.push_back(row.OptText(i + 1));
      }
      page.records.push_back(std::move(record));
    }
    return page;
  });
}

}  // namespace lumeno::storage
