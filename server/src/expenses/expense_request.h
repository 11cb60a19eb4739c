#pragma once

// The bodies of the expense calls. Texts are trimmed and none when absent, empty or not text; the
// numbers are as given (null when absent, `vatPesewas` 0) and checked with the expense, whose
// rules decide what is required (expenses/expense_service.h).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "common/status.h"

namespace lumeno::expenses {

struct ExpenseRequest {
  std::optional<std::string> category_id;
  std::optional<std::string> account_id;
  std::optional<std::string> party_id;
  std::optional<std::string> currency_code;
  std::optional<std::string> expense_date;
  std::optional<std::string> payment_method;
  std::optional<std::string> reference_number;
  std::optional<std::string> description;
  nlohmann::json amount_pesewas;
  nlohmann::json vat_pesewas;
  nlohmann::json exchange_rate;
  nlohmann::json foreign_amount_minor_units;
};

struct CategoryRequest {
  std::optional<std::string> name;
};

StatusOr<ExpenseRequest> ReadExpense(const nlohmann::json& body);
CategoryRequest ReadCategory(const nlohmann::json& body);

}  // namespace lumeno::expenses
