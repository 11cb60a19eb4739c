import { lazy, Suspense, type ComponentType, type ReactNode } from "react";
import { Outlet, Route, Routes } from "react-router";
import { LoginPage } from "@account/login-page";
import { SelectCompanyPage } from "@account/select-company-page";
import { useCompanySettings } from "@account/company-settings";
import { CompanySettingsPage } from "@account/company-settings-page";
import { SettingsFrame, SettingsIndex } from "@app/frame/settings-frame";
import { FullWindowLayout } from "@app/full-window-layout";
import { posRoutes } from "@pos/pos-routes";
import { RequireAuth } from "@app/guards/require-auth";
import { RequirePermission } from "@app/guards/require-permission";
import { DashboardPage } from "@home/dashboard-page";
import { SignedInLayout } from "@app/signed-in-layout";
import { apiClient } from "@api/session";
import { analyticsRoutes } from "@home/analytics/analytics-routes";
import { pdfSettingsRoutes } from "@pdf/pdf-routes";
import { documentEditorRoutes } from "@documents/editor/editor-routes";
import { documentRoutes } from "@documents/document-routes";
import { recurringRoutes } from "@documents/recurring/recurring-routes";
import { paymentSettingsRoutes } from "@documents/online/settings/payment-settings-routes";
import { accountRoutes } from "@records/accounts/account-routes";
import { expenseRoutes } from "@records/expenses/expense-routes";
import { itemRoutes, stockSummaryRoute } from "@records/items/item-routes";
import { partyGroupRoutes, partyRoutes } from "@records/parties/party-routes";
import { TaxRateClientProvider } from "@records/tax-rates/tax-rate-queries";
import { taxRateRoutes } from "@records/tax-rates/tax-rate-routes";
import { exchangeRateSettingsRoute, taxRoutes } from "@records/tax/tax-routes";
import { teamRoutes } from "@team/team-routes";
import { LoadingState } from "@ui/states";

function Settings() {
  const { data } = useCompanySettings();
  return <SettingsFrame multiCurrencyEnabled={data?.multiCurrencyEnabled === true} />;
}

function SettingsHome() {
  const { data } = useCompanySettings();
  return <SettingsIndex multiCurrencyEnabled={data?.multiCurrencyEnabled === true} />;
}

/**
 * "/diagnostics/database" exists in development and test builds only (`vite build --mode test`
 * for the browser flows and benchmarks): it opens any company's database without signing in and
 * puts the database module on `window`. The production build replaces the mode with
 * "production", so the branch and the page's chunk are left out of it.
 */
const diagnosticsRoutes: ReactNode =
  import.meta.env.MODE === "production" ? null : (
    <Route path="/diagnostics/database" Component={lazyDiagnosticsPage()} />
  );

function lazyDiagnosticsPage(): ComponentType {
  const Page = lazy(() =>
    import("@db/diagnostics/database-diagnostics-page").then((module) => ({
      default: module.DatabaseDiagnosticsPage,
    })),
  );
  return function DiagnosticsPage() {
    return (
      <Suspense fallback={<LoadingState />}>
        <Page />
      </Suspense>
    );
  };
}

/** Signed-in screens without the frame or the company database. */
const fullWindowRoutes: ReactNode[] = [posRoutes];

/**
 * The route table. Public screens first; signed-in screens sit inside the sign-in guard, the
 * company's database and the frame, and every signed-in path passes the guard of the route
 * permission table. A path that matches nothing shows an empty window.
 */
export function AppRoutes() {
  return (
    <Routes>
      <Route path="/login" element={<LoginPage />} />
      <Route path="/select-company" element={<SelectCompanyPage />} />
      {diagnosticsRoutes}
      <Route element={<RequireAuth />}>
        <Route element={<SignedInLayout />}>
          <Route element={<RequirePermission />}>
            <Route path="/" element={<DashboardPage />} />
            {partyRoutes}
            {itemRoutes}
            {stockSummaryRoute}
            {taxRoutes}
            {documentRoutes}
            {documentEditorRoutes}
            {recurringRoutes}
            {accountRoutes}
            {expenseRoutes}
            {analyticsRoutes}
            <Route path="/settings" element={<Settings />}>
              <Route index element={<SettingsHome />} />
              <Route path="company" element={<CompanySettingsPage />} />
              {pdfSettingsRoutes}
              <Route
                element={
                  <TaxRateClientProvider client={apiClient}>
                    <Outlet />
                  </TaxRateClientProvider>
                }
              >
                {taxRateRoutes}
              </Route>
              {teamRoutes}
              {partyGroupRoutes}
              {exchangeRateSettingsRoute}
              {paymentSettingsRoutes}
            </Route>
          </Route>
        </Route>
        <Route element={<FullWindowLayout />}>{fullWindowRoutes}</Route>
      </Route>
    </Routes>
  );
}
