import { Route } from "react-router";
import { CurrencyGainLossPage } from "./currency-gain-loss-page";
import { ExchangeRatesPage } from "./exchange-rates-page";
import { GraIntegrationPage } from "./gra-integration-page";
import { WithholdingTaxPage } from "./withholding-tax-page";

/** The exchange-rate page, inside the settings frame. */
export const exchangeRateSettingsRoute = (
  <Route path="/settings/exchange-rates" element={<ExchangeRatesPage />} />
);

/** The currency report and the tax pages, in the main frame. */
export const taxRoutes = (
  <>
    <Route path="/reports/currency-gain-loss" element={<CurrencyGainLossPage />} />
    <Route path="/tax/withholding" element={<WithholdingTaxPage />} />
    <Route path="/tax/gra" element={<GraIntegrationPage />} />
  </>
);
