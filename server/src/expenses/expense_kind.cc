/*
 * Holds a synchronised expense in a currency other than GHS to its own arithmetic, refusing the
 * record when the rate, foreign amount and cedi amount do not agree.
 */
#include "expenses/expense_kind.h"

#include "domain/money.h"

namespace lumeno::expenses {

using nlohmann::json;

Status ExpenseRules::Complete(const json& /*payload*/, json& expense) const {
  // operator[] adds a missing key as null, so an expense without a currency passes as a cedi one.
  const json& code = expense["currencyCode"];
  if (!code.is_string() || code == "GHS") return Status::Ok();
  const json& rate = expense["exchangeRate"];
  // Negating the comparison also refuses NaN.
  if (!rate.is_number() || !(rate.get<double>() > 0)) {
    return ValidationError("Please enter a valid exchange rate");
  }
  // The comparison is exact: an amountPesewas that is off by one is refused.
  const json& foreign = expense["foreignAmountMinorUnits"];
  if (!foreign.is_number_integer() ||
      domain::ForeignToPesewas(foreign.get<int64_t>(), rate.get<double>()) !=
          expense["amountPesewas"].get<int64_t>()) {
    return ValidationError(
        "A foreign expense's amountPesewas must be its foreignAmountMinorUnits at its rate");
  }
  return Status::Ok();
}

}  // namespace lumeno::expenses
