import { Route } from "react-router";
import { ExpenseCategoryPage } from "./expense-category-page";
import { ExpenseFormPage } from "./expense-form-page";
import { ExpenseListPage } from "./expense-list-page";

/** The expense screens, inside the frame; the route permission table guards them ("ViewExpenses"). */
export const expenseRoutes = (
  <>
    <Route path="/expenses" element={<ExpenseListPage />} />
    <Route path="/expenses/new" element={<ExpenseFormPage />} />
    <Route path="/expenses/:id/edit" element={<ExpenseFormPage />} />
    <Route path="/expense-categories" element={<ExpenseCategoryPage />} />
  </>
);
