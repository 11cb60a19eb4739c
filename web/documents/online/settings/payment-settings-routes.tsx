import { Route } from "react-router";
import { PaymentSettingsPage } from "./payment-settings-page";

/** "/settings/payments", inside the settings column. */
export const paymentSettingsRoutes = <Route path="payments" element={<PaymentSettingsPage />} />;
