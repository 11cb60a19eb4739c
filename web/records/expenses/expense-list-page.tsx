import { TagsIcon } from "lucide-react";
import { formatGhs } from "@money/format";
import {
  listQuery,
  RecordListScreen,
  type RecordListConfig,
} from "@records/kit/record-list-screen";
import { formatDate } from "@ui/date";
import type { Expense } from "./expense-model";
import {
  useDeleteExpense,
  useExpenseCategories,
  useExpenses,
  type ExpenseFilters,
} from "./expense-service";

const EXPENSE_LIST: RecordListConfig<Expense> = {
  title: "Expenses",
  create: { label: "New Expense", to: "/expenses/new" },
  // The categories screen has no place in the sidebar; it is reached from here.
  headerLinks: [{ label: "Categories", to: "/expense-categories", icon: TagsIcon }],
  search: { placeholder: "Search expenses..." },
  filters: [
    {
      kind: "select",
      name: "categoryId",
      label: "Category",
      all: { value: "all", label: "All categories" },
      options: {
        useOptions: () =>
          (useExpenseCategories().data ?? []).map((c) => ({ value: c.id, label: c.name })),
      },
      width: "w-48",
    },
    { kind: "date", name: "fromDate", label: "From date", id: "expenses-from" },
    { kind: "date", name: "toDate", label: "To date", id: "expenses-to" },
  ],
  useRows: (params) => useExpenses(listQuery(params) as ExpenseFilters),
  rowKey: (e) => e.id,
  rowName: (e) => e.description ?? "",
  editPath: (e) => `/expenses/${e.id}/edit`,
  columns: [
    { key: "date", header: "Date", cell: (e) => formatDate(e.expenseDate) },
    { key: "category", header: "Category", cell: (e) => e.categoryName ?? "-" },
    { key: "description", header: "Description", cell: (e) => e.description || "-" },
    { key: "party", header: "Party", cell: (e) => e.partyName || "-" },
    { key: "method", header: "Method", cell: (e) => e.paymentMethod },
    {
      key: "amount",
      header: "Amount",
      align: "right",
      cell: (e) => <span className="tabular-nums">{formatGhs(e.amountPesewas)}</span>,
    },
    {
      key: "vat",
      header: "VAT",
      align: "right",
      cell: (e) => <span className="tabular-nums">{formatGhs(e.vatPesewas)}</span>,
    },
  ],
  remove: {
    useMutation: useDeleteExpense,
    title: () => "Delete this expense?",
    done: "Expense deleted",
  },
  rowActions: {
    style: "menu",
    menuLabel: () => "Expense actions",
    actions: [
      { label: "Edit", does: "edit" },
      { label: "Delete", does: "remove", destructive: true },
    ],
  },
  empty: "No expenses found. Create your first expense!",
  loadingState: {},
};

/** "/expenses": pages of 20, newest first, with search, category and date filters. */
export function ExpenseListPage() {
  return <RecordListScreen config={EXPENSE_LIST} />;
}
