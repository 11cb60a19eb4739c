import { EllipsisIcon, PlusIcon, TagsIcon } from "lucide-react";
import { useState } from "react";
import { Link, useNavigate } from "react-router";
import { formatGhs } from "@money/format";
import { Button } from "@ui/button";
import { Card, CardContent } from "@ui/card";
import { DataTable, type Column } from "@ui/data-table";
import { DateInput, formatDate } from "@ui/date";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from "@ui/dropdown-menu";
import { Label } from "@ui/input";
import { PAGE_SIZE } from "@ui/pager";
import { confirmAndDelete } from "@ui/record-list";
import { SearchInput } from "@ui/search-input";
import { Select } from "@ui/select";
import { LoadingState } from "@ui/states";
import type { Expense } from "./expense-model";
import { useDeleteExpense, useExpenseCategories, useExpenses } from "./expense-service";

const ALL = "all";

/** "/expenses": pages of 20, newest first, with search, category and date filters. */
export function ExpenseListPage() {
  const navigate = useNavigate();
  const [page, setPage] = useState(1);
  const [search, setSearch] = useState("");
  const [categoryId, setCategoryId] = useState(ALL);
  const [fromDate, setFromDate] = useState("");
  const [toDate, setToDate] = useState("");
  const categories = useExpenseCategories();
  const expenses = useExpenses({
    page,
    pageSize: PAGE_SIZE,
    ...(search ? { search } : {}),
    ...(categoryId === ALL ? {} : { categoryId }),
    ...(fromDate ? { fromDate } : {}),
    ...(toDate ? { toDate } : {}),
  });
  const remove = useDeleteExpense();
  // Every filter change starts again from the first page.
  const filter =
    <T,>(set: (value: T) => void) =>
    (value: T) => {
      set(value);
      setPage(1);
    };

  const columns: Column<Expense>[] = [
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
    {
      key: "actions",
      header: "",
      align: "right",
      cell: (e) => (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="ghost" size="icon" aria-label="Expense actions">
              <EllipsisIcon />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            <DropdownMenuItem onSelect={() => void navigate(`/expenses/${e.id}/edit`)}>
              Edit
            </DropdownMenuItem>
            <DropdownMenuItem
              variant="destructive"
              onSelect={() =>
                void confirmAndDelete(remove, {
                  id: e.id,
                  title: "Delete this expense?",
                  deleted: "Expense deleted",
                  after: () => undefined,
                })
              }
            >
              Delete
            </DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
      ),
    },
  ];

  const categoryOptions = [
    { value: ALL, label: "All categories" },
    ...(categories.data ?? []).map((c) => ({ value: c.id, label: c.name })),
  ];

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h1 className="text-2xl font-semibold">Expenses</h1>
        <div className="flex gap-2">
          {/* The categories screen has no place in the sidebar; it is reached from here. */}
          <Button asChild variant="outline">
            <Link to="/expense-categories">
              <TagsIcon />
              Categories
            </Link>
          </Button>
          <Button asChild>
            <Link to="/expenses/new">
              <PlusIcon />
              New Expense
            </Link>
          </Button>
        </div>
      </div>
      <div className="flex flex-wrap items-end gap-2">
        <SearchInput value={search} placeholder="Search expenses..." onSearch={filter(setSearch)} />
        <Select
          aria-label="Category"
          className="w-48"
          value={categoryId}
          options={categoryOptions}
          onValueChange={filter(setCategoryId)}
        />
        <div className="flex flex-col gap-1">
          <Label htmlFor="expenses-from">From date</Label>
          <DateInput id="expenses-from" value={fromDate} onValueChange={filter(setFromDate)} />
        </div>
        <div className="flex flex-col gap-1">
          <Label htmlFor="expenses-to">To date</Label>
          <DateInput id="expenses-to" value={toDate} onValueChange={filter(setToDate)} />
        </div>
      </div>
      <Card>
        <CardContent className="p-0">
          {expenses.isLoading ? (
            <LoadingState />
          ) : (
            <DataTable
              columns={columns}
              rows={expenses.data?.rows}
              rowKey={(e) => e.id}
              error={expenses.error?.message ?? null}
              onRetry={() => void expenses.refetch()}
              empty="No expenses found. Create your first expense!"
              {...(expenses.data
                ? { paging: { ...expenses.data.meta, onPageChange: setPage } }
                : {})}
            />
          )}
        </CardContent>
      </Card>
    </div>
  );
}
