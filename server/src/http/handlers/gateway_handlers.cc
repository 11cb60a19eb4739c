// The payment gateway: GET and PUT /paystack/config (company settings keys), Mobile Money and
// card requests (RecordPayment), a document's transactions (ViewInvoices), and the gateway's
// notifications (public: only a body signed with the company's secret key is accepted).

#include "domain/permissions.h"
#include "http/envelope.h"
#include "http/handlers/routes.h"
#include "http/json_input.h"

namespace lumeno::http {

using domain::Permission;
using nlohmann::json;

// The routes for staff begin with the guard and a permission; the notification route has none,
// because the gateway calls it without a bearer token. Handlers keep a reference to `s`, which
// must outlive the router.
void RegisterGatewayRoutes(Router& router, const Services& s) {
  router.Add("GET", "/api/v1/paystack/config", [&s](Request& r) {
    auto actor = s.guard.Company(r, Permission::kViewCompanySettings);
    if (!actor.ok()) return Error(actor.status());
    auto config = s.online_payments.Config(*actor);
    if (!config.ok()) return Error(config.status());
    return Ok(*config);
  });

  router.Add("PUT", "/api/v1/paystack/config", [&s](Request& r) {
    auto actor = s.guard.Company(r, Permission::kEditCompanySettings);
    if (!actor.ok()) return Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    JsonFields f(body);
    payments::GatewayConfigUpdate update;
    update.paystack_enabled = f.Bool("paystackEnabled");
    // The text fields are optional and given no default, so a key left out arrives as nullopt and
    // stays distinct from one sent as "".
    update.public_key = f.String("paystackPublicKey");
    update.secret_key = f.String("paystackSecretKey");
    update.mobile_money_number = f.String("mobileMoneyNumber");
    update.mobile_money_name = f.String("mobileMoneyName");
    update.show_momo_qr_on_invoice = f.Bool("showMomoQrOnInvoice");
    if (!f.status().ok()) return Error(f.status());
    if (auto saved = s.online_payments.UpdateConfig(*actor, update); !saved.ok()) {
      return Error(saved);
    }
    // Reads the settings back after saving, so PUT answers what a GET would give and not an echo
    // of the request.
    auto config = s.online_payments.Config(*actor);
    if (!config.ok()) return Error(config.status());
    return Ok(*config);
  });

  router.Add("POST", "/api/v1/paystack/momo/initiate", [&s](Request& r) {
    auto actor = s.guard.Company(r, Permission::kRecordPayment);
    if (!actor.ok()) return Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    JsonFields f(body);
    payments::MomoRequest request;
    request.invoice_id = f.RequiredString("invoiceId");
    // Just invoiceId is required at this point. A body holding nothing else reaches InitiateMomo
    // with an amount of 0 and an empty phone and account, not with a parse error.
    request.amount_pesewas = f.Int("amountPesewas").value_or(0);
    request.customer_phone = f.String("customerPhone").value_or("");
    request.account_id = f.String("accountId").value_or("");
    if (!f.status().ok()) return Error(f.status());
    auto answer = s.online_payments.InitiateMomo(*actor, request);
    if (!answer.ok()) return Error(answer.status());
    return Ok(*answer);
  });

  router.Add("POST", "/api/v1/paystack/card/initiate", [&s](Request& r) {
    auto actor = s.guard.Company(r, Permission::kRecordPayment);
    if (!actor.ok()) return Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    JsonFields f(body);
    payments::CardRequest request;
    request.invoice_id = f.RequiredString("invoiceId");
    request.amount_pesewas = f.Int("amountPesewas").value_or(0);
    request.customer_email = f.String("customerEmail").value_or("");
    // Unlike the Mobile Money route, which turns a missing accountId into "", this one leaves it
    // unset. Keep the difference in mind when sharing code between the two.
    request.account_id = f.String("accountId");
    if (!f.status().ok()) return Error(f.status());
    auto answer = s.online_payments.InitiateCard(*actor, request);
    if (!answer.ok()) return Error(answer.status());
    return Ok(*answer);
  });

  router.Add("GET", "/api/v1/paystack/transactions/invoice/:id", [&s](Request& r) {
    auto actor = s.guard.Company(r, Permission::kViewInvoices);
    if (!actor.ok()) return Error(actor.status());
    auto list = s.online_payments.Transactions(*actor, std::string(r.Param("id")));
    if (!list.ok()) return Error(list.status());
    return Ok(*list);
  });

  router.Add("POST", "/api/v1/paystack/webhook", [&s](Request& r) {
    // Hands over the body exactly as received, along with its signature header. The signature
    // covers those bytes, so parsing the JSON and writing it out again first could change spacing
    // or key order and make a genuine notification fail. A refused notification is answered as an
    // error.
    Status handled = s.online_payments.Notify(r.body, r.Header("x-paystack-signature"));
    if (!handled.ok()) return Error(handled);
    return Ok(json{{"received", true}});
  });
}

}  // namespace lumeno::http
