// Expenses and their categories: GET, POST /expenses; GET, PUT, DELETE /expenses/:id;
// GET, POST /expense-categories; PUT, DELETE /expense-categories/:id. Reading needs
// ViewExpenses; changes to either need CreateExpense, EditExpense or DeleteExpense.

#include "expenses/expense_routes.h"

#include "http/envelope.h"
#include "http/json_input.h"
#include "records/record_routes.h"

namespace lumeno::expenses {
namespace {

using domain::Permission;

// Turns a record or its failure into a response. The given status applies to success alone, as a
// failure goes to http::Error with its own.
http::Response Answer(const StatusOr<nlohmann::json>& record, int status = 200) {
  if (!record.ok()) return http::Error(record.status());
  return http::Ok(*record, status);
}

}  // namespace

// Handlers that take input follow one order: the guard resolves the actor for one permission, the
// input is read, the service is called, and the first failure ends the request. They capture
// `guard` and `expenses` by reference, so both must outlive the router.
void AddExpenseRoutes(http::Router& router, const auth::Guard& guard, ExpenseService& expenses) {
  router.Add("GET", "/api/v1/expenses", [&guard, &expenses](http::Request& r) {
    auto actor = guard.Company(r, Permission::kViewExpenses);
    if (!actor.ok()) return http::Error(actor.status());
    // The request is read against the same RecordKind that List queries with.
    auto request = records::ReadListRequest(r, expenses.expense_kind());
    if (!request.ok()) return http::Error(request.status());
    auto list = expenses.List(*actor, *request);
    if (!list.ok()) return http::Error(list.status());
    // The paging figures come from the list result, not from the request.
    return http::OkPage(list->records, {list->page, list->page_size, list->total_count});
  });
  router.Add("GET", "/api/v1/expenses/:id", [&guard, &expenses](http::Request& r) {
    auto actor = guard.Company(r, Permission::kViewExpenses);
    if (!actor.ok()) return http::Error(actor.status());
    return Answer(expenses.Get(*actor, std::string(r.Param("id"))));
  });
  router.Add("POST", "/api/v1/expenses", [&guard, &expenses](http::Request& r) {
    auto actor = guard.Company(r, Permission::kCreateExpense);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    // ReadExpense refuses only a body that is not an object; a missing category or a zero amount
    // is refused by Create.
    auto in = ReadExpense(body);
    if (!in.ok()) return http::Error(in.status());
    return Answer(expenses.Create(*actor, *in), 201);
  });
  router.Add("PUT", "/api/v1/expenses/:id", [&guard, &expenses](http::Request& r) {
    auto actor = guard.Company(r, Permission::kEditExpense);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto in = ReadExpense(body);
    if (!in.ok()) return http::Error(in.status());
    // Update rebuilds the record from this body, so a description left out is stored as null
    // instead of keeping its old value.
    return Answer(expenses.Update(*actor, std::string(r.Param("id")), *in));
  });
  router.Add("DELETE", "/api/v1/expenses/:id", [&guard, &expenses](http::Request& r) {
    auto actor = guard.Company(r, Permission::kDeleteExpense);
    if (!actor.ok()) return http::Error(actor.status());
    const std::string id(r.Param("id"));
    if (auto deleted = expenses.Delete(*actor, id); !deleted.ok()) return http::Error(deleted);
    return http::Ok({{"id", id}});
  });

  router.Add("GET", "/api/v1/expense-categories", [&guard, &expenses](http::Request& r) {
    auto actor = guard.Company(r, Permission::kViewExpenses);
    if (!actor.ok()) return http::Error(actor.status());
    auto list = expenses.ListCategories(*actor);
    if (!list.ok()) return http::Error(list.status());
    // Categories come back as one whole list, so this answer has no paging figures, unlike the
    // expense list.
    return http::Ok(*list);
  });
  router.Add("POST", "/api/v1/expense-categories", [&guard, &expenses](http::Request& r) {
    auto actor = guard.Company(r, Permission::kCreateExpense);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    // A null id makes SaveCategory create the category. ReadCategory cannot fail, so a body
    // without a name is refused by the service.
    return Answer(expenses.SaveCategory(*actor, nullptr, ReadCategory(body)), 201);
  });
  router.Add("PUT", "/api/v1/expense-categories/:id", [&guard, &expenses](http::Request& r) {
    auto actor = guard.Company(r, Permission::kEditExpense);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    // The id needs a variable of its own because SaveCategory takes a pointer, and a non-null one
    // selects the update.
    const std::string id(r.Param("id"));
    return Answer(expenses.SaveCategory(*actor, &id, ReadCategory(body)));
  });
  router.Add("DELETE", "/api/v1/expense-categories/:id", [&guard, &expenses](http::Request& r) {
    auto actor = guard.Company(r, Permission::kDeleteExpense);
    if (!actor.ok()) return http::Error(actor.status());
    const std::string id(r.Param("id"));
    // A category that expenses still name comes back as a conflict and is kept.
    if (auto deleted = expenses.DeleteCategory(*actor, id); !deleted.ok())
      return http::Error(deleted);
    return http::Ok({{"id", id}});
  });
}

}  // namespace lumeno::expenses
