import { Route } from "react-router";
import { EditDocumentPage, NewDocumentPage, NewInvoicePage } from "@documents/editor/editor-page";

/** The document editor's screens, inside the frame; the route permission table guards them. */
export const documentEditorRoutes = (
  <>
    <Route path="/invoices/new" element={<NewInvoicePage />} />
    <Route path="/invoices/:id/edit" element={<EditDocumentPage type="SaleInvoice" />} />
    <Route path="/estimates/new" element={<NewDocumentPage type="Estimate" />} />
    <Route path="/estimates/:id/edit" element={<EditDocumentPage type="Estimate" />} />
    <Route path="/sale-orders/new" element={<NewDocumentPage type="SaleOrder" />} />
    <Route path="/sale-orders/:id/edit" element={<EditDocumentPage type="SaleOrder" />} />
    <Route path="/purchase-orders/new" element={<NewDocumentPage type="PurchaseOrder" />} />
    <Route path="/purchase-orders/:id/edit" element={<EditDocumentPage type="PurchaseOrder" />} />
    <Route path="/delivery-challans/new" element={<NewDocumentPage type="DeliveryChallan" />} />
    <Route
      path="/delivery-challans/:id/edit"
      element={<EditDocumentPage type="DeliveryChallan" />}
    />
    <Route path="/purchases/new" element={<NewDocumentPage type="PurchaseBill" />} />
    <Route path="/purchases/:id/edit" element={<EditDocumentPage type="PurchaseBill" />} />
  </>
);
