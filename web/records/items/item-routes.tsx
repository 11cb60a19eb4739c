import { Route } from "react-router";
import { ItemDetailPage } from "./item-detail-page";
import { ItemFormPage } from "./item-form-page";
import { ItemListPage } from "./item-list-page";
import { StockSummaryPage } from "./stock-summary-page";

/** The item screens, inside the frame; the route permission table guards them ("ViewItems"). */
export const itemRoutes = (
  <>
    <Route path="/items" element={<ItemListPage />} />
    <Route path="/items/new" element={<ItemFormPage />} />
    <Route path="/items/:id" element={<ItemDetailPage />} />
    <Route path="/items/:id/edit" element={<ItemFormPage />} />
  </>
);

/** The stock summary report ("ViewReports"). */
export const stockSummaryRoute = (
  <Route path="/reports/stock-summary" element={<StockSummaryPage />} />
);
