import { z } from "zod";
import { expenseCategoryRecordSchema, expenseRecordSchema } from "@db/contract/entities.generated";

/** The stored payment methods with their labels, in the order the form offers them. */
export const PAYMENT_METHODS = [
  { value: "Cash", label: "Cash" },
  { value: "MobileMoney", label: "Mobile Money" },
  { value: "BankTransfer", label: "Bank Transfer" },
  { value: "Cheque", label: "Cheque" },
  { value: "Card", label: "Card" },
] as const;
export type PaymentMethod = (typeof PAYMENT_METHODS)[number]["value"];

export const expenseCategorySchema = expenseCategoryRecordSchema;
export type ExpenseCategory = z.infer<typeof expenseCategorySchema>;

/**
 * The entity contract's expense. A list row whose category or account is missing still shows, and
 * one without who recorded it too.
 */
export const expenseSchema = expenseRecordSchema.extend({
  categoryId: z.string().catch(""),
  accountId: z.string().catch(""),
  createdByUserId: z.string().optional().catch(undefined),
});
export type Expense = z.infer<typeof expenseSchema>;
