import { Route } from "react-router";
import { DocumentListPage } from "./document-list-page";
import { DOCUMENT_LISTS } from "./document-lists";
import { DocumentViewPage } from "./document-view-page";
import { PaymentListPage } from "./payments/payment-list-page";

/** Purchase bills and debit notes open under "/invoices/:id". */
const VIEW_PATHS = [
  "/invoices/:id",
  "/estimates/:id",
  "/sale-orders/:id",
  "/purchase-orders/:id",
  "/delivery-challans/:id",
  "/credit-notes/:id",
];

/** The document lists and views and the payment list, inside the frame. */
export const documentRoutes = (
  <>
    {DOCUMENT_LISTS.map((config) => (
      <Route
        key={config.path}
        path={config.path}
        element={<DocumentListPage key={config.path} config={config} />}
      />
    ))}
    {VIEW_PATHS.map((path) => (
      <Route key={path} path={path} element={<DocumentViewPage />} />
    ))}
    <Route path="/payments" element={<PaymentListPage />} />
  </>
);
