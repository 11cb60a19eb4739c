#pragma once

// The expense and expense category calls.

#include "auth/guard.h"
#include "expenses/expense_service.h"
#include "http/router.h"

namespace lumeno::expenses {

void AddExpenseRoutes(http::Router& router, const auth::Guard& guard, ExpenseService& expenses);

}  // namespace lumeno::expenses
