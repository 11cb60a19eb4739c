/*
 * Turns the JSON bodies of expense and category calls into request structs, leaving it to
 * ExpenseService to refuse missing or bad fields.
 */
#include "expenses/expense_request.h"

#include "domain/validation.h"

namespace lumeno::expenses {
namespace {

using nlohmann::json;

std::optional<std::string> TextOf(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_string()) return std::nullopt;
  std::string text = domain::Trim(it->get<std::string>());
  // Text of spaces alone counts as absent, so it cannot satisfy a required field.
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

StatusOr<ExpenseRequest> ReadExpense(const json& body) {
  // This must come first, because json::value throws on anything but an object.
  if (!body.is_object()) return ValidationError("The request must be an object");
  ExpenseRequest r;
  r.category_id = TextOf(body, "categoryId");
  r.account_id = TextOf(body, "accountId");
  r.party_id = TextOf(body, "partyId");
  r.currency_code = TextOf(body, "currencyCode");
  r.expense_date = TextOf(body, "expenseDate");
  r.payment_method = TextOf(body, "paymentMethod");
  r.reference_number = TextOf(body, "referenceNumber");
  r.description = TextOf(body, "description");
  r.amount_pesewas = body.value("amountPesewas", json());
  // The 0 stands in only for a missing key; an explicit null stays null.
  r.vat_pesewas = body.value("vatPesewas", json(0));
  r.exchange_rate = body.value("exchangeRate", json());
  r.foreign_amount_minor_units = body.value("foreignAmountMinorUnits", json());
  return r;
}

CategoryRequest ReadCategory(const json& body) {
  // A body that is not an object gives no name, which SaveCategory refuses.
  return {body.is_object() ? TextOf(body, "name") : std::nullopt};
}

}  // namespace lumeno::expenses
