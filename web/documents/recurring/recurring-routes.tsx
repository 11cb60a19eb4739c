import { Route } from "react-router";
import { EditRecurringPage, NewRecurringPage } from "./recurring-form-page";
import { RecurringListPage } from "./recurring-list-page";
import { RecurringViewPage } from "./recurring-view-page";

/** The recurring-invoice screens, inside the frame ("ManageRecurringInvoices" guards them). */
export const recurringRoutes = (
  <>
    <Route path="/recurring-invoices" element={<RecurringListPage />} />
    <Route path="/recurring-invoices/new" element={<NewRecurringPage />} />
    <Route path="/recurring-invoices/:id" element={<RecurringViewPage />} />
    <Route path="/recurring-invoices/:id/edit" element={<EditRecurringPage />} />
  </>
);
