// Every group of routes, in one place for the server and for the tests of the route table.

#include "http/handlers/routes.h"

namespace lumeno::http {

void RegisterAllRoutes(Router& router, const Services& services) {
  RegisterAuthRoutes(router, services);
  RegisterCompanyRoutes(router, services);
  RegisterFileRoutes(router, services);
  RegisterTaxRateRoutes(router, services);
  RegisterSyncRoutes(router, services);
  RegisterTeamRoutes(router, services);
  RegisterRecordRoutes(router, services);
  RegisterPartyRoutes(router, services);
  RegisterItemStockRoutes(router, services);
  RegisterExchangeRateRoutes(router, services);
  RegisterWithholdingRoutes(router, services);
  RegisterTaxAuthorityRoutes(router, services);
  RegisterDocumentRoutes(router, services);
  RegisterExpenseRoutes(router, services);
  RegisterAnalyticsRoutes(router, services);
  RegisterRecurringRoutes(router, services);
  RegisterDocumentPdfRoutes(router, services);
  RegisterGatewayRoutes(router, services);
  RegisterFulfillmentRoutes(router, services);
}

}  // namespace lumeno::http
