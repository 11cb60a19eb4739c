/*
 * Keeps a company's expenses and their categories as JSON payloads of synchronised records. Lists
 * come from the record service, single records from the store. A create or update builds a
 * complete record, hands it to SyncService::Apply and then reads the stored one back for the
 * answer. Create and Update share BuildExpense, which checks the records an expense names and
 * settles the cedi amount of a foreign one.
 */
#include "expenses/expense_service.h"

#include <cmath>

#include "common/crypto.h"
#include "domain/money.h"
#include "domain/validation.h"

namespace lumeno::expenses {
namespace {

using nlohmann::json;
using Op = storage::RecordCondition::Op;

sync::RecordKind ExpenseKind() {
  sync::RecordKind k;
  k.word = "expenses";
  k.entity_type = "expense";
  // Both date filters test expenseDate and include their bounds: fromDate 2025-03-01 with toDate
  // 2025-03-31 takes in the 1st and the 31st.
  k.filters = {{"categoryId", "categoryId"},
               {"fromDate", "expenseDate", Op::kAtLeast},
               {"toDate", "expenseDate", Op::kAtMost}};
  // The first word of each join is the prefix used below, as in "category.name"; renaming one
  // means changing the search fields and extras too.
  k.joins = {{"category", "expense_category", "categoryId"},
             {"party", "party", "partyId"},
             {"account", "account", "accountId"}};
  k.search_fields = {"description", "referenceNumber", "category.name", "party.name"};
  // createdAt settles the order of expenses that share a date.
  k.order = {{"expenseDate", true}, {"createdAt", true}};
  k.extras = {{"category.name", "categoryName"},
              {"party.name", "partyName"},
              {"account.name", "accountName"}};
  k.view = domain::Permission::kViewExpenses;
  return k;
}

sync::RecordKind CategoryKind() {
  sync::RecordKind k;
  k.word = "expense-categories";
  k.entity_type = "expense_category";
  k.order = {{"name"}};
  // Without paging, ListCategories can pass an empty ListRequest and still get the whole list.
  k.paged = false;
  k.view = domain::Permission::kViewExpenses;
  return k;
}

// Copies the fields that have a value, so an expense without a party is answered without a partyId
// key instead of with a null one.
json WithoutNulls(const json& record) {
  json out = json::object();
  for (const auto& [key, value] : record.items()) {
    if (!value.is_null()) out[key] = value;
  }
  return out;
}

// A text field of the request, trimmed; none when absent, null or blank.
json OrNull(const std::optional<std::string>& text) { return text ? json(*text) : json(); }

}  // namespace

// The store, services and clock are held by reference and must outlive this object. The two kinds
// are built once and reused by every list call.
ExpenseService::ExpenseService(storage::RecordStore& store, sync::SyncService& sync,
                               records::RecordService& records, const Clock& clock)
    : store_(store),
      sync_(sync),
      records_(records),
      clock_(clock),
      expense_kind_(ExpenseKind()),
      category_kind_(CategoryKind()) {}

StatusOr<json> ExpenseService::Live(const domain::Actor& actor, const std::string& entity_type,
                                    const std::string& id, Status missing) {
  auto found = store_.FindSyncRecord(actor.company_id, entity_type, id);
  if (!found.ok()) return found.status();
  // A deleted record is still found in the store, so the flag has to be tested; absent and deleted
  // both give the caller's `missing`, while a store failure above keeps its own status.
  if (!found->has_value() || (*found)->is_deleted) return missing;
  return json::parse((*found)->payload);
}

StatusOr<records::RecordList> ExpenseService::List(const domain::Actor& actor,
                                                   const records::ListRequest& request) {
  for (const char* key : {"fromDate", "toDate"}) {
    auto it = request.params.find(key);
    // An absent bound is fine; one that is given must be a date before the query runs.
    if (it != request.params.end() && !domain::IsDate(it->second)) {
      return ValidationError(std::string(key) + " must be a date (YYYY-MM-DD)");
    }
  }
  return records_.List(actor, expense_kind_, request);
}

// Adds the category, party and account names to the stored expense, so a single record carries the
// same name fields as a list row.
StatusOr<json> ExpenseService::Get(const domain::Actor& actor, const std::string& id) {
  auto expense = Live(actor, "expense", id, NotFound("Expense not found"));
  if (!expense.ok()) return expense.status();
  const struct {
    const char* id_field;
    const char* type;
    const char* name_field;
  } kNames[] = {{"categoryId", "expense_category", "categoryName"},
                {"partyId", "party", "partyName"},
                {"accountId", "account", "accountName"}};
  for (const auto& n : kNames) {
    const json ref = expense->value(n.id_field, json());
    if (!ref.is_string()) continue;
    // Read from the store directly and not through Live, so an expense keeps showing the name of a
    // category, party or account that has since been deleted.
    auto named = store_.FindSyncRecord(actor.company_id, n.type, ref.get<std::string>());
    if (!named.ok()) return named.status();
    // A payload without a name yields null here, which WithoutNulls then drops.
    if (named->has_value()) (*expense)[n.name_field] = json::parse((*named)->payload)["name"];
  }
  return WithoutNulls(*expense);
}

// Builds the full record for Create (`existing` null) and Update (`existing` the stored expense).
// References are checked before amounts, so a request with both faults reports the reference.
// Nothing is stored here.
StatusOr<json> ExpenseService::BuildExpense(const domain::Actor& actor, const ExpenseRequest& in,
                                            const json* existing) {
  const auto& category = in.category_id;
  if (!category) return ValidationError("Category is required");
  // Only the status of Live matters; a deleted category is refused like an unknown one, as a
  // validation error and not as NOT_FOUND.
  LUMENO_RETURN_IF_ERROR(
      Live(actor, "expense_category", *category, ValidationError("Category not found")).status());
  const auto& account = in.account_id;
  if (!account) return ValidationError("Account is required");
  LUMENO_RETURN_IF_ERROR(
      Live(actor, "account", *account, ValidationError("Account not found")).status());
  const auto& party = in.party_id;
  if (party) {
    LUMENO_RETURN_IF_ERROR(
        Live(actor, "party", *party, ValidationError("Party not found")).status());
  }
  json amount = in.amount_pesewas;
  // A foreign expense is typed in its currency and needs a rate above 0, as documents do; its cedi
  // amount is the service's, converted at that rate.
  const auto& currency = in.currency_code;
  // Both stay null for a cedi expense, and a null `foreign` later keeps the currency fields out of
  // the record.
  json rate, foreign;
  if (currency && *currency != "GHS") {
    rate = in.exchange_rate;
    // Infinity passes the test for above 0, so it needs isfinite; NaN fails the first comparison.
    if (!rate.is_number() || !(rate.get<double>() > 0) || !std::isfinite(rate.get<double>())) {
      return ValidationError("Please enter a valid exchange rate");
    }
    foreign = in.foreign_amount_minor_units;
    // With only a cedi amount given, the foreign amount is worked back from it. A conversion that
    // gives no value becomes 0 and is refused just below.
    if (foreign.is_null() && amount.is_number_integer()) {
      foreign = domain::PesewasToForeign(amount.get<int64_t>(), rate.get<double>()).value_or(0);
    }
    if (!foreign.is_number_integer() || foreign.get<int64_t>() <= 0) {
      return ValidationError("Amount must be greater than zero");
    }
    // The cedi amount is always converted afresh, replacing any amountPesewas sent, so the stored
    // pair satisfies the equality that ExpenseRules::Complete tests.
    const auto pesewas = domain::ForeignToPesewas(foreign.get<int64_t>(), rate.get<double>());
    if (!pesewas) return ValidationError("The amount is too large");
    amount = *pesewas;
  }
  // This is the only amount check for a cedi expense; for a foreign one it catches a conversion
  // that comes to 0.
  if (!amount.is_number_integer() || amount.get<int64_t>() <= 0) {
    return ValidationError("Amount must be greater than zero");
  }

  // One clock reading serves both timestamps and the default date, which is its first ten
  // characters: a text starting 2025-03-09T gives 2025-03-09.
  const std::string now = FormatInstant(clock_.Now());
  json record = {
      {"categoryId", *category},
      {"accountId", *account},
      {"partyId", OrNull(party)},
      {"amountPesewas", amount},
      {"vatPesewas", in.vat_pesewas},
      {"expenseDate", OrNull(in.expense_date.value_or(now.substr(0, 10)))},
      {"paymentMethod", OrNull(in.payment_method)},
      {"referenceNumber", OrNull(in.reference_number)},
      {"description", OrNull(in.description)},
      {"createdByUserId", existing ? (*existing)["createdByUserId"] : json(actor.user_id)},
      {"createdAt", existing ? (*existing)["createdAt"] : json(now)},
      {"updatedAt", now}};

  // A foreign expense keeps its currency, rate and foreign amount beside the GHS amount.
  if (!foreign.is_null()) {
    // `foreign` is set only in the branch that found a currency, so `currency` holds a value here.
    record["currencyCode"] = *currency;
    record["exchangeRate"] = rate;
    record["foreignAmountMinorUnits"] = foreign;
  }
  return record;
}

StatusOr<json> ExpenseService::Create(const domain::Actor& actor, const ExpenseRequest& in) {
  auto record = BuildExpense(actor, in, nullptr);
  if (!record.ok()) return record.status();
  const std::string id = NewUuid();
  LUMENO_RETURN_IF_ERROR(sync_.Apply(actor, "expense", id, sync::Operation::kCreate, *record));
  // Reading back through Get gives the answer its names and drops its nulls.
  return Get(actor, id);
}

StatusOr<json> ExpenseService::Update(const domain::Actor& actor, const std::string& id,
                                      const ExpenseRequest& in) {
  // Looked up first, so an unknown expense is NOT_FOUND even when the form is invalid too; the
  // stored record also supplies the author and creation time.
  auto existing = Live(actor, "expense", id, NotFound("Expense not found"));
  if (!existing.ok()) return existing.status();
  auto record = BuildExpense(actor, in, &*existing);
  if (!record.ok()) return record.status();
  LUMENO_RETURN_IF_ERROR(sync_.Apply(actor, "expense", id, sync::Operation::kUpdate, *record));
  return Get(actor, id);
}

Status ExpenseService::Delete(const domain::Actor& actor, const std::string& id) {
  // Deleting an expense twice gives NOT_FOUND the second time.
  LUMENO_RETURN_IF_ERROR(Live(actor, "expense", id, NotFound("Expense not found")).status());
  return sync_.Apply(actor, "expense", id, sync::Operation::kDelete, json::object());
}

StatusOr<std::vector<json>> ExpenseService::ListCategories(const domain::Actor& actor) {
  auto list = records_.List(actor, category_kind_, records::ListRequest{});
  if (!list.ok()) return list.status();
  return std::move(list->records);
}

// Creates a category when `id` is null, otherwise replaces the name of the one it points to.
StatusOr<json> ExpenseService::SaveCategory(const domain::Actor& actor, const std::string* id,
                                            const CategoryRequest& in) {
  const auto& name = in.name;
  if (!name) return ValidationError("Name is required");
  const std::string now = FormatInstant(clock_.Now());
  json record = {{"name", *name}, {"createdAt", now}, {"updatedAt", now}};
  std::string target;
  if (id != nullptr) {
    auto existing = Live(actor, "expense_category", *id, NotFound("Expense category not found"));
    if (!existing.ok()) return existing.status();
    // An update keeps the original creation time in place of the `now` set above.
    record["createdAt"] = (*existing)["createdAt"];
    target = *id;
  } else {
    target = NewUuid();
  }
  LUMENO_RETURN_IF_ERROR(sync_.Apply(actor, "expense_category", target,
                                     id ? sync::Operation::kUpdate : sync::Operation::kCreate,
                                     record));
  // Live returns the payload as stored, so unlike Get it leaves nulls in.
  return Live(actor, "expense_category", target, NotFound("Expense category not found"));
}

Status ExpenseService::DeleteCategory(const domain::Actor& actor, const std::string& id) {
  LUMENO_RETURN_IF_ERROR(
      Live(actor, "expense_category", id, NotFound("Expense category not found")).status());
  storage::RecordListQuery in_use;
  in_use.company_id = actor.company_id;
  in_use.entity_type = "expense";
  in_use.conditions = {{"categoryId", Op::kEquals, id}};
  // One row is enough, since only whether the total is above 0 is used.
  in_use.limit = 1;
  auto found = store_.ListSyncRecords(in_use);
  if (!found.ok()) return found.status();
  if (found->total_count > 0) {
    return Status(ErrorCode::kConflict,
                  "This category has expenses. Move or delete them before deleting it.");
  }
  return sync_.Apply(actor, "expense_category", id, sync::Operation::kDelete, json::object());
}

}  // namespace lumeno::expenses
