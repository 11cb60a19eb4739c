import { Route } from "react-router";
import { AccountDetailPage } from "./account-detail-page";
import { AccountFormPage } from "./account-form-page";
import { AccountListPage } from "./account-list-page";

/** The account screens, inside the frame; the route permission table guards them ("ViewAccounts"). */
export const accountRoutes = (
  <>
    <Route path="/accounts" element={<AccountListPage />} />
    <Route path="/accounts/new" element={<AccountFormPage />} />
    <Route path="/accounts/:id" element={<AccountDetailPage />} />
    <Route path="/accounts/:id/edit" element={<AccountFormPage />} />
  </>
);
