/*
 * Holds the API's access table and a lookup into it. RouteRules builds the rows once and hands out
 * the same vector on every call; FindRouteRule indexes those rows by method and pattern on its
 * first call and answers later ones from the index. The index stores pointers into the vector, so
 * the table must stay unchanged once built. Lookup goes by the registered pattern, not by the path
 * a client sent, so the router has to match the request first. A pair with no row gives a null
 * pointer, which the caller must treat as a refusal.
 */
#include "http/route_permissions.h"

#include <map>
#include <string>
#include <utility>

namespace lumeno::http {
namespace {

using domain::Permission;
using P = Permission;
// Rows with this access carry no permission, since there is no known member to hold one. It suits
// calls made before a session exists, such as asking for a sign-in code, and callers that can't
// have one, such as the document renderer. Choosing it for a new row means the handler or its
// service must do any checking of the caller itself.
constexpr auto kPublic = RouteAccess::kPublic;
// For calls that can't depend on a company: POST /api/v1/companies has to work for a user who
// belongs to none yet, and logging out concerns the user alone. The permission is empty in these
// rows too, because permissions are read for members only.
constexpr auto kSignedIn = RouteAccess::kSignedIn;
// Here the row's permission is asked on top of membership, and std::nullopt lets in any active
// member. GET /api/v1/team/my-permissions is such a row: demanding a permission there would keep
// some members from learning which ones they hold. An empty permission therefore widens access and
// must not be used as a mark for "not decided yet".
constexpr auto kMember = RouteAccess::kMember;

}  // namespace

// The table is a function-local static, built on the first call; the language guarantees that this
// happens once even when several threads arrive together. Callers get a reference to that one
// vector, so they may keep pointers to its rows while the program runs. Building on demand also
// spares code that runs during start-up from depending on the order in which globals are
// initialised.
const std::vector<RouteRule>& RouteRules() {
  // Order doesn't affect the lookup, but overlapping patterns need their own rows. GET
  // /api/v1/items/stock-summary asks kViewReports and GET /api/v1/items/:id asks kViewItems; if
  // the router took "stock-summary" for an id, the wrong permission would be asked. The same holds
  // for /api/v1/invoices/next-number, which asks kCreateInvoice. Permissions follow the effect
  // rather than the HTTP method: POST on preview-pdf asks just kViewInvoices, DELETE on an invoice
  // asks kVoidInvoice, and converting a document asks kCreateInvoice because it makes a new one.
  static const std::vector<RouteRule> kRules = {
      // Sign-in.
      {"POST", "/api/v1/auth/send-otp", kPublic, std::nullopt},
      {"POST", "/api/v1/auth/verify-otp", kPublic, std::nullopt},
      {"POST", "/api/v1/auth/refresh", kPublic, std::nullopt},
      {"POST", "/api/v1/auth/logout", kSignedIn, std::nullopt},
      {"PUT", "/api/v1/auth/me", kSignedIn, std::nullopt},

      // Companies. Every member reads the settings and the numbering (every screen needs them).
      {"POST", "/api/v1/companies", kSignedIn, std::nullopt},
      {"GET", "/api/v1/companies/current", kMember, std::nullopt},
      {"PUT", "/api/v1/companies/current", kMember, P::kEditCompanySettings},
      {"POST", "/api/v1/companies/current/logo", kMember, P::kEditCompanySettings},
      {"POST", "/api/v1/companies/current/signature", kMember, P::kEditCompanySettings},
      {"DELETE", "/api/v1/companies/current/signature", kMember, P::kEditCompanySettings},
      {"GET", "/api/v1/companies/current/numbering", kMember, std::nullopt},
      // Blocks of numbers serve only to create documents offline.
      {"POST", "/api/v1/companies/current/numbering/blocks", kMember, P::kCreateInvoice},
      // Stored logos are public: the document renderer fetches them without credentials.
      {"GET", "/api/v1/files/:name", kPublic, std::nullopt},

      // Tax rates: every member reads them (the first synchronisation downloads them).
      {"GET", "/api/v1/tax-rates", kMember, std::nullopt},
      {"GET", "/api/v1/tax-rates/:id", kMember, std::nullopt},
      {"POST", "/api/v1/tax-rates", kMember, P::kManageTaxRates},
      {"PUT", "/api/v1/tax-rates/:id", kMember, P::kManageTaxRates},
      {"DELETE", "/api/v1/tax-rates/:id", kMember, P::kManageTaxRates},

      // Synchronisation; each pushed change is checked against its record's key as well.
      {"POST", "/api/v1/sync/push", kMember, P::kUseSync},
      {"POST", "/api/v1/sync/pull", kMember, P::kUseSync},

      // Team and custom roles.
      {"GET", "/api/v1/team", kMember, P::kViewTeamMembers},
      {"POST", "/api/v1/team/invite", kMember, P::kInviteTeamMember},
      {"PUT", "/api/v1/team/:userId/role", kMember, P::kChangeTeamRole},
      {"DELETE", "/api/v1/team/:userId", kMember, P::kRemoveTeamMember},
      {"GET", "/api/v1/team/my-permissions", kMember, std::nullopt},
      {"GET", "/api/v1/team/audit-log", kMember, P::kViewAuditLog},
      {"GET", "/api/v1/custom-roles", kMember, P::kViewTeamMembers},
      {"POST", "/api/v1/custom-roles", kMember, P::kChangeTeamRole},
      {"PUT", "/api/v1/custom-roles/:id", kMember, P::kChangeTeamRole},
      {"DELETE", "/api/v1/custom-roles/:id", kMember, P::kChangeTeamRole},
      // The synced records through the service (the local database's other path). Each change is
      // checked again against the record's key by the record service.
      {"GET", "/api/v1/parties", kMember, P::kViewParties},
      {"GET", "/api/v1/parties/:id", kMember, P::kViewParties},
      {"POST", "/api/v1/parties", kMember, P::kCreateParty},
      {"PUT", "/api/v1/parties/:id", kMember, P::kEditParty},
      {"DELETE", "/api/v1/parties/:id", kMember, P::kDeleteParty},
      {"GET", "/api/v1/items", kMember, P::kViewItems},
      {"GET", "/api/v1/items/:id", kMember, P::kViewItems},
      {"POST", "/api/v1/items", kMember, P::kCreateItem},
      {"PUT", "/api/v1/items/:id", kMember, P::kEditItem},
      {"DELETE", "/api/v1/items/:id", kMember, P::kDeleteItem},
      {"POST", "/api/v1/items/:id/adjust-stock", kMember, P::kEditItem},
      {"GET", "/api/v1/items/stock-summary", kMember, P::kViewReports},
      {"GET", "/api/v1/items/low-stock-alerts", kMember, P::kViewItems},
      {"GET", "/api/v1/invoices", kMember, P::kViewInvoices},
      {"GET", "/api/v1/invoices/:id", kMember, P::kViewInvoices},
      {"POST", "/api/v1/invoices", kMember, P::kCreateInvoice},
      {"PUT", "/api/v1/invoices/:id", kMember, P::kEditInvoice},
      {"DELETE", "/api/v1/invoices/:id", kMember, P::kVoidInvoice},
      {"POST", "/api/v1/invoices/:id/payments", kMember, P::kRecordPayment},
      {"GET", "/api/v1/payments", kMember, P::kViewPayments},
      {"GET", "/api/v1/payments/:id", kMember, P::kViewPayments},
      {"DELETE", "/api/v1/payments/:id", kMember, P::kDeletePayment},
      {"GET", "/api/v1/accounts", kMember, P::kViewAccounts},
      {"GET", "/api/v1/accounts/:id", kMember, P::kViewAccounts},
      {"POST", "/api/v1/accounts", kMember, P::kCreateAccount},
      {"PUT", "/api/v1/accounts/:id", kMember, P::kEditAccount},
      {"DELETE", "/api/v1/accounts/:id", kMember, P::kDeleteAccount},

      // Document actions only the service performs.
      {"GET", "/api/v1/invoices/next-number", kMember, P::kCreateInvoice},
      {"POST", "/api/v1/invoices/:id/send", kMember, P::kSendInvoice},
      {"POST", "/api/v1/invoices/:id/accept", kMember, P::kEditInvoice},
      {"POST", "/api/v1/invoices/:id/reject", kMember, P::kEditInvoice},
      {"POST", "/api/v1/invoices/:id/void", kMember, P::kVoidInvoice},
      {"POST", "/api/v1/invoices/:id/convert", kMember, P::kCreateInvoice},
      {"POST", "/api/v1/invoices/:id/convert-to", kMember, P::kCreateInvoice},
      {"POST", "/api/v1/invoices/:id/credit-note", kMember, P::kCreateInvoice},
      {"POST", "/api/v1/invoices/:id/debit-note", kMember, P::kCreateInvoice},
      // Document PDFs: whoever reads documents may print them and try templates on them.
      {"GET", "/api/v1/invoices/:id/pdf", kMember, P::kViewInvoices},
      {"POST", "/api/v1/invoices/:id/preview-pdf", kMember, P::kViewInvoices},
      {"GET", "/api/v1/invoices/:id/fulfillments", kMember, P::kViewInvoices},
      {"POST", "/api/v1/invoices/:id/fulfillments", kMember, P::kEditInvoice},
      {"DELETE", "/api/v1/invoices/:id/fulfillments/:fulfillmentId", kMember, P::kEditInvoice},
      // Expenses and their categories.
      {"GET", "/api/v1/expenses", kMember, P::kViewExpenses},
      {"GET", "/api/v1/expenses/:id", kMember, P::kViewExpenses},
      {"POST", "/api/v1/expenses", kMember, P::kCreateExpense},
      {"PUT", "/api/v1/expenses/:id", kMember, P::kEditExpense},
      {"DELETE", "/api/v1/expenses/:id", kMember, P::kDeleteExpense},
      {"GET", "/api/v1/expense-categories", kMember, P::kViewExpenses},
      {"POST", "/api/v1/expense-categories", kMember, P::kCreateExpense},
      {"PUT", "/api/v1/expense-categories/:id", kMember, P::kEditExpense},
      {"DELETE", "/api/v1/expense-categories/:id", kMember, P::kDeleteExpense},

      // Parties' statements, groups and party-specific prices.
      {"GET", "/api/v1/parties/:id/statement", kMember, P::kViewParties},
      {"GET", "/api/v1/party-groups", kMember, P::kViewParties},
      {"GET", "/api/v1/party-groups/:id", kMember, P::kViewParties},
      {"POST", "/api/v1/party-groups", kMember, P::kManagePartyGroups},
      {"PUT", "/api/v1/party-groups/:id", kMember, P::kManagePartyGroups},
      {"DELETE", "/api/v1/party-groups/:id", kMember, P::kManagePartyGroups},
      {"GET", "/api/v1/party-item-prices", kMember, P::kManagePartyPricing},
      {"POST", "/api/v1/party-item-prices", kMember, P::kManagePartyPricing},
      {"DELETE", "/api/v1/party-item-prices/:id", kMember, P::kManagePartyPricing},

      // Exchange rates: a company setting; every member may ask the rate in force (document
      // and expense forms fill their rate from it).
      {"GET", "/api/v1/exchange-rates", kMember, P::kViewCompanySettings},
      {"POST", "/api/v1/exchange-rates", kMember, P::kEditCompanySettings},
      {"GET", "/api/v1/exchange-rates/effective", kMember, std::nullopt},
      {"GET", "/api/v1/reports/currency-gain-loss", kMember, P::kViewReports},
      // Withholding tax and the revenue authority's tools.
      {"GET", "/api/v1/withholding-tax/configurations", kMember, P::kManageWithholdingTax},
      {"POST", "/api/v1/withholding-tax/configurations", kMember, P::kManageWithholdingTax},
      {"DELETE", "/api/v1/withholding-tax/configurations/:id", kMember, P::kManageWithholdingTax},
      {"GET", "/api/v1/withholding-tax/certificates", kMember, P::kManageWithholdingTax},
      {"POST", "/api/v1/withholding-tax/certificates", kMember, P::kManageWithholdingTax},
      {"GET", "/api/v1/withholding-tax/report", kMember, P::kManageWithholdingTax},
      {"POST", "/api/v1/gra/validate-tin", kMember, P::kManageGraIntegration},
      {"GET", "/api/v1/gra/vat-return", kMember, P::kManageGraIntegration},
      // The analytics page.
      {"GET", "/api/v1/analytics/health-score", kMember, P::kViewReports},
      {"GET", "/api/v1/analytics/sales-trends", kMember, P::kViewReports},
      {"GET", "/api/v1/analytics/top-customers", kMember, P::kViewReports},
      {"GET", "/api/v1/analytics/top-products", kMember, P::kViewReports},
      {"GET", "/api/v1/analytics/revenue-by-region", kMember, P::kViewReports},
      {"GET", "/api/v1/analytics/cash-flow-forecast", kMember, P::kViewReports},
      // The counter. A sale is an invoice with its payments: the payments' rule asks
      // RecordPayment of the member as well.
      {"GET", "/api/v1/pos/scan/:code", kMember, P::kUsePOS},
      {"POST", "/api/v1/pos/checkout", kMember, P::kCreateInvoice},
      {"GET", "/api/v1/pos/day-summary", kMember, P::kUsePOS},
      // Recurring invoices.
      {"GET", "/api/v1/recurring-invoices", kMember, P::kManageRecurringInvoices},
      {"GET", "/api/v1/recurring-invoices/:id", kMember, P::kManageRecurringInvoices},
      {"POST", "/api/v1/recurring-invoices", kMember, P::kManageRecurringInvoices},
      {"PUT", "/api/v1/recurring-invoices/:id", kMember, P::kManageRecurringInvoices},
      {"DELETE", "/api/v1/recurring-invoices/:id", kMember, P::kManageRecurringInvoices},
      {"POST", "/api/v1/recurring-invoices/:id/pause", kMember, P::kManageRecurringInvoices},
      {"POST", "/api/v1/recurring-invoices/:id/resume", kMember, P::kManageRecurringInvoices},
      // The payment gateway. Its notifications carry no session: the service accepts only a body
      // signed with the company's secret key.
      {"GET", "/api/v1/paystack/config", kMember, P::kViewCompanySettings},
      {"PUT", "/api/v1/paystack/config", kMember, P::kEditCompanySettings},
      {"POST", "/api/v1/paystack/momo/initiate", kMember, P::kRecordPayment},
      {"POST", "/api/v1/paystack/card/initiate", kMember, P::kRecordPayment},
      {"GET", "/api/v1/paystack/transactions/invoice/:id", kMember, P::kViewInvoices},
      {"POST", "/api/v1/paystack/webhook", kPublic, std::nullopt},
  };
  // The rows' method and pattern are views of string literals, which last as long as the program.
  // A row made from a temporary std::string would leave its views dangling, so keep new rows
  // literal.
  return kRules;
}

// Both arguments are compared exactly, case included. ("GET", "/api/v1/parties/:id") finds its
// row, while ("GET", "/api/v1/parties/7") and ("get", "/api/v1/parties/:id") find none. Parameter
// names count as well: a route registered with ":partyId" would miss a row written with ":id". The
// returned pointer is borrowed from the table, so the caller must not delete it.
const RouteRule* FindRouteRule(std::string_view method, std::string_view pattern) {
  using Key = std::pair<std::string_view, std::string_view>;
  // The lambda runs once, when the first call initialises the static. From then on the map is only
  // read, so concurrent lookups need no lock. Keys and values both refer to the table's rows and
  // literals instead of copying them, which works because RouteRules returns the same vector each
  // time.
  static const std::map<Key, const RouteRule*> kIndex = [] {
    std::map<Key, const RouteRule*> index;
    // Binding by reference matters: with a copy, &rule would be the address of a loop variable
    // that is gone after the round. The assignment overwrites, so if two rows shared a method and
    // pattern, the later one would decide; keep each pair unique.
    for (const auto& rule : RouteRules()) index[{rule.method, rule.pattern}] = &rule;
    return index;
  }();
  const auto it = kIndex.find({method, pattern});
  // Null is different from a row with an empty permission: null means the route isn't listed and
  // must be refused, while the row opens the route to everyone its access level admits.
  return it == kIndex.end() ? nullptr : it->second;
}

}  // namespace lumeno::http
