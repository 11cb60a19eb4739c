import { Route } from "react-router";
import { TaxRateFormPage } from "./tax-rate-form-page";
import { TaxRateListPage } from "./tax-rate-list-page";

/**
 * The tax-rate screens, for the settings frame behind the "ManageTaxRates" guard. They need a
 * TaxRateClientProvider (the session's ApiClient) and the app's QueryClientProvider above them.
 */
export const taxRateRoutes = (
  <>
    <Route path="/settings/tax-rates" element={<TaxRateListPage />} />
    <Route path="/settings/tax-rates/new" element={<TaxRateFormPage />} />
    <Route path="/settings/tax-rates/:id/edit" element={<TaxRateFormPage />} />
  </>
);
