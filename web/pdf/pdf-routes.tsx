import { Route } from "react-router";
import { InvoiceTemplatePage } from "./settings/invoice-template-page";

/** The template settings screen, inside the settings column ("ViewCompanySettings"). */
export const pdfSettingsRoutes = (
  <Route path="invoice-template" element={<InvoiceTemplatePage />} />
);
