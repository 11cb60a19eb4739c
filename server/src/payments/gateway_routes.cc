// The payment gateway: GET and PUT /paystack/config (company settings keys), Mobile Money and
// card requests (RecordPayment), a document's transactions (ViewInvoices), and the gateway's
// notifications (public: only a body signed with the company's secret key is accepted).

#include "payments/gateway_routes.h"

#include "domain/permissions.h"
#include "http/envelope.h"
#include "http/json_input.h"

namespace lumeno::payments {

using domain::Permission;
using nlohmann::json;

// All calls but the webhook ask the guard for a permission before reading the body. The handlers
// keep references to the guard and the service, so both must outlive the router.
void AddGatewayRoutes(http::Router& router, const auth::Guard& guard,
                      OnlinePaymentService& online_payments) {
  router.Add("GET", "/api/v1/paystack/config", [&guard, &online_payments](http::Request& r) {
    auto actor = guard.Company(r, Permission::kViewCompanySettings);
    if (!actor.ok()) return http::Error(actor.status());
    auto config = online_payments.Config(*actor);
    if (!config.ok()) return http::Error(config.status());
    return http::Ok(*config);
  });

  router.Add("PUT", "/api/v1/paystack/config", [&guard, &online_payments](http::Request& r) {
    auto actor = guard.Company(r, Permission::kEditCompanySettings);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    http::JsonFields f(body);
    GatewayConfigUpdate update;
    // These fields are passed on without defaults, unlike the payment requests below, so that
    // UpdateConfig can tell a setting that was not sent from one that was.
    update.paystack_enabled = f.Bool("paystackEnabled");
    update.public_key = f.String("paystackPublicKey");
    update.secret_key = f.String("paystackSecretKey");
    update.mobile_money_number = f.String("mobileMoneyNumber");
    update.mobile_money_name = f.String("mobileMoneyName");
    update.show_momo_qr_on_invoice = f.Bool("showMomoQrOnInvoice");
    // The reader gathers its errors while fields are read, so one test after the last read covers
    // them all. It must stay ahead of UpdateConfig, or a body with a bad field would be saved in
    // part.
    if (!f.status().ok()) return http::Error(f.status());
    if (auto saved = online_payments.UpdateConfig(*actor, update); !saved.ok()) {
      return http::Error(saved);
    }
    // The settings are read again after saving, so PUT answers in the same form as GET and does
    // not echo the body, which may hold the secret key.
    auto config = online_payments.Config(*actor);
    if (!config.ok()) return http::Error(config.status());
    return http::Ok(*config);
  });

  router.Add("POST", "/api/v1/paystack/momo/initiate",
             [&guard, &online_payments](http::Request& r) {
               auto actor = guard.Company(r, Permission::kRecordPayment);
               if (!actor.ok()) return http::Error(actor.status());
               LUMENO_PARSE_BODY(body, r);
               http::JsonFields f(body);
               MomoRequest request;
               request.invoice_id = f.RequiredString("invoiceId");
               // A missing amount becomes 0 and a missing phone or account becomes "". Only
               // invoiceId is demanded here; judging the other values is left to InitiateMomo.
               request.amount_pesewas = f.Int("amountPesewas").value_or(0);
               request.customer_phone = f.String("customerPhone").value_or("");
               request.account_id = f.String("accountId").value_or("");
               if (!f.status().ok()) return http::Error(f.status());
               auto answer = online_payments.InitiateMomo(*actor, request);
               if (!answer.ok()) return http::Error(answer.status());
               return http::Ok(*answer);
             });

  router.Add("POST", "/api/v1/paystack/card/initiate",
             [&guard, &online_payments](http::Request& r) {
               auto actor = guard.Company(r, Permission::kRecordPayment);
               if (!actor.ok()) return http::Error(actor.status());
               LUMENO_PARSE_BODY(body, r);
               http::JsonFields f(body);
               CardRequest request;
               request.invoice_id = f.RequiredString("invoiceId");
               request.amount_pesewas = f.Int("amountPesewas").value_or(0);
               request.customer_email = f.String("customerEmail").value_or("");
               // Kept optional, whereas the Mobile Money request turns a missing account into "".
               // InitiateCard can therefore see that no account was named.
               request.account_id = f.String("accountId");
               if (!f.status().ok()) return http::Error(f.status());
               auto answer = online_payments.InitiateCard(*actor, request);
               if (!answer.ok()) return http::Error(answer.status());
               return http::Ok(*answer);
             });

  // The id in the path is the invoice's, not a transaction's.
  router.Add("GET", "/api/v1/paystack/transactions/invoice/:id",
             [&guard, &online_payments](http::Request& r) {
               auto actor = guard.Company(r, Permission::kViewInvoices);
               if (!actor.ok()) return http::Error(actor.status());
               auto list = online_payments.Transactions(*actor, std::string(r.Param("id")));
               if (!list.ok()) return http::Error(list.status());
               return http::Ok(*list);
             });

  // No guard here, since the gateway calls without a user; the signature header takes its place.
  // The body is handed over exactly as received, because the signature covers its bytes: parsing
  // and writing the JSON again could change spacing or key order and break the match.
  router.Add("POST", "/api/v1/paystack/webhook", [&online_payments](http::Request& r) {
    Status handled = online_payments.Notify(r.body, r.Header("x-paystack-signature"));
    // "received" is answered only after Notify succeeds; any failure goes back to the gateway as
    // an error.
    if (!handled.ok()) return http::Error(handled);
    return http::Ok(json{{"received", true}});
  });
}

}  // namespace lumeno::payments
