import { useMutation, useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { apiClient } from "@api/session";
import type { Page } from "@data/repositories/record-shape";
import {
  fetchServiceList,
  fetchServicePage,
  fetchServiceRecord,
  sendServiceChange,
  type RecordClient,
  type ServiceRecord,
} from "@data/service-records";
import { namedRecordIds } from "@sync/record-ids";
import { useSyncEngine } from "@data/sync-engine-context";
import {
  expenseCategorySchema,
  expenseSchema,
  type Expense,
  type ExpenseCategory,
} from "./expense-model";

// Expenses and their categories are always read and written on the service; the copies that
// sync keeps on the device are not read here. Every change refreshes the cached answers.

let client: RecordClient = apiClient;

/** Lets tests answer the calls. */
export function setExpenseServiceClient(next: RecordClient): void {
  client = next;
}

export const expenseKeys = { all: ["expenses"] as const };
export const categoryKeys = { all: ["expense-categories"] as const };

/** Expenses move account balances: both are read again. */
async function refreshAfterExpenseChange(queries: QueryClient) {
  await queries.invalidateQueries({ queryKey: expenseKeys.all });
  await queries.invalidateQueries({ queryKey: ["accounts"] });
}

export interface ExpenseFilters {
  page: number;
  pageSize: number;
  categoryId?: string;
  fromDate?: string;
  toDate?: string;
  search?: string;
}

export function useExpenses(filters: ExpenseFilters) {
  return useQuery({
    queryKey: [...expenseKeys.all, "list", filters],
    queryFn: async (): Promise<Page<Expense>> => {
      const page = await fetchServicePage(
        client,
        "/expenses",
        { ...filters },
        "Failed to fetch expenses",
      );
      return { ...page, rows: page.rows.map((row) => expenseSchema.parse(row)) };
    },
  });
}

export function useExpense(id: string | undefined) {
  return useQuery({
    queryKey: [...expenseKeys.all, "one", id],
    queryFn: async () =>
      expenseSchema.parse(
        await fetchServiceRecord(
          client,
          `/expenses/${encodeURIComponent(id ?? "")}`,
          "Failed to fetch expense",
        ),
      ),
    enabled: id !== undefined,
  });
}

/** Creates an expense, or replaces the one with `id`. */
export function useSaveExpense(id: string | undefined) {
  const queries = useQueryClient();
  const engine = useSyncEngine();
  return useMutation({
    mutationFn: async (body: ServiceRecord) => {
      // The account paid from, and the payee, when made on this device, reach the service first.
      await engine.pushRecords(namedRecordIds(body));
      return id === undefined
        ? sendServiceChange(client, "POST", "/expenses", body, "Failed to create expense")
        : sendServiceChange(
            client,
            "PUT",
            `/expenses/${encodeURIComponent(id)}`,
            body,
            "Failed to update expense",
          );
    },
    onSuccess: () => refreshAfterExpenseChange(queries),
  });
}

export function useDeleteExpense() {
  const queries = useQueryClient();
  return useMutation({
    mutationFn: (id: string) =>
      sendServiceChange(
        client,
        "DELETE",
        `/expenses/${encodeURIComponent(id)}`,
        undefined,
        "Failed to delete expense",
      ),
    onSuccess: () => refreshAfterExpenseChange(queries),
  });
}

export function useExpenseCategories() {
  return useQuery({
    queryKey: categoryKeys.all,
    queryFn: async (): Promise<ExpenseCategory[]> =>
      (
        await fetchServiceList(client, "/expense-categories", "Failed to fetch expense categories")
      ).map((row) => expenseCategorySchema.parse(row)),
  });
}

/** Creates a category (answering it), or renames the one with `id`. */
export function useSaveCategory(id: string | undefined) {
  const queries = useQueryClient();
  return useMutation({
    mutationFn: async (name: string): Promise<ExpenseCategory> => {
      const answer =
        id === undefined
          ? await sendServiceChange(
              client,
              "POST",
              "/expense-categories",
              { name },
              "Failed to create expense category",
            )
          : await sendServiceChange(
              client,
              "PUT",
              `/expense-categories/${encodeURIComponent(id)}`,
              { name },
              "Failed to update expense category",
            );
      return expenseCategorySchema.parse(answer ?? { id, name });
    },
    onSuccess: async () => {
      await queries.invalidateQueries({ queryKey: categoryKeys.all });
      // Lists show each expense's category name.
      await queries.invalidateQueries({ queryKey: expenseKeys.all });
    },
  });
}

export function useDeleteCategory() {
  const queries = useQueryClient();
  return useMutation({
    mutationFn: (id: string) =>
      sendServiceChange(
        client,
        "DELETE",
        `/expense-categories/${encodeURIComponent(id)}`,
        undefined,
        "Failed to delete expense category",
      ),
    onSuccess: () => queries.invalidateQueries({ queryKey: categoryKeys.all }),
  });
}

/**
 * The rate in force from `currencyCode` to GHS, or null when the service has none or cannot be
 * reached (the form then waits for a typed rate).
 */
export async function fetchEffectiveRate(currencyCode: string): Promise<number | null> {
  const query = new URLSearchParams({ fromCurrencyCode: currencyCode, toCurrencyCode: "GHS" });
  try {
    const answer = await fetchServiceRecord(
      client,
      `/exchange-rates/effective?${query.toString()}`,
      "",
    );
    const rate = answer["rate"];
    const value = typeof rate === "string" ? Number(rate) : rate;
    return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : null;
  } catch {
    return null;
  }
}
