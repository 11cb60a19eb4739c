/*
 * Gathers what the API's handlers need into one struct of references and declares one registration
 * function per feature, all with the same signature. Each takes the router to add to and that
 * struct, so a feature can pick the services it uses without its parameter list changing when
 * another one appears. ReadListRequest turns a request's query into a sync::ListRequest for one
 * record kind, or a failed status. A route added by one of these functions also needs its row in
 * RouteRules, with the same method and pattern, or the guard refuses it.
 */
#pragma once

// The API's routes, grouped by feature. Each Register function adds its calls under /api/v1.

#include <string>

#include "domain/analytics_service.h"
#include "domain/auth_service.h"
#include "domain/company_service.h"
#include "domain/exchange_rate_service.h"
#include "domain/party_service.h"
#include "domain/tax_rate_service.h"
#include "domain/team_service.h"
#include "domain/tin_service.h"
#include "http/guard.h"
#include "http/router.h"
#include "payments/online_payment_service.h"
#include "storage/file_store.h"
#include "sync/document_pdf.h"
#include "sync/document_service.h"
#include "sync/exchange_gain_loss.h"
#include "sync/expense_service.h"
#include "sync/fulfillment_service.h"
#include "sync/record_service.h"
#include "sync/recurring_service.h"
#include "sync/stock_service.h"
#include "sync/sync_service.h"
#include "sync/vat_return_report.h"
#include "sync/withholding_service.h"

namespace lumeno::http {

// Apart from public_url the members are references, so the struct owns none of the services:
// whoever fills it must keep them alive for as long as a handler may use them. References are
// bound at creation and can't be rebound, so a Services can be neither default-constructed nor
// assigned. With positional initialisation the values follow the declaration order.
struct Services {
  domain::AuthService& auth;
  domain::CompanyService& companies;
  domain::TaxRateService& tax_rates;
  storage::FileStore& files;
  // Held as const, unlike the other services. Passing Services by const reference does not make
  // those read-only, since constness does not reach through a reference member.
  const Guard& guard;
  std::string public_url;  // empty: file addresses are built from the request's Host
  sync::SyncService& sync;
  domain::TeamService& team;
  sync::RecordService& records;
  domain::PartyService& parties;
  sync::StockService& stock;
  domain::ExchangeRateService& exchange_rates;
  sync::ExchangeGainLossReport& gain_loss;
  sync::WithholdingService& withholding;
  domain::TinService& tin;
  sync::VatReturnReport& vat_returns;
  sync::DocumentService& documents;
  sync::ExpenseService& expenses;
  domain::AnalyticsService& analytics;
  sync::RecurringService& recurring;
  sync::DocumentPdfService& document_pdfs;
  payments::OnlinePaymentService& online_payments;
  sync::FulfillmentService& fulfillments;
};

void RegisterAuthRoutes(Router& router, const Services& services);
void RegisterCompanyRoutes(Router& router, const Services& services);
void RegisterFileRoutes(Router& router, const Services& services);
void RegisterTaxRateRoutes(Router& router, const Services& services);
void RegisterSyncRoutes(Router& router, const Services& services);
void RegisterTeamRoutes(Router& router, const Services& services);
void RegisterRecordRoutes(Router& router, const Services& services);
void RegisterPartyRoutes(Router& router, const Services& services);
void RegisterItemStockRoutes(Router& router, const Services& services);
void RegisterExchangeRateRoutes(Router& router, const Services& services);
void RegisterWithholdingRoutes(Router& router, const Services& services);
void RegisterTaxAuthorityRoutes(Router& router, const Services& services);
void RegisterDocumentRoutes(Router& router, const Services& services);
void RegisterExpenseRoutes(Router& router, const Services& services);
void RegisterAnalyticsRoutes(Router& router, const Services& services);
void RegisterRecurringRoutes(Router& router, const Services& services);
void RegisterDocumentPdfRoutes(Router& router, const Services& services);
void RegisterGatewayRoutes(Router& router, const Services& services);
void RegisterFulfillmentRoutes(Router& router, const Services& services);
// A list call's paging numbers, the kind's filter parameters and "search" (the given ones).
StatusOr<sync::ListRequest> ReadListRequest(const Request& r, const sync::RecordKind& kind);
// All of the above.
void RegisterAllRoutes(Router& router, const Services& services);

}  // namespace lumeno::http
