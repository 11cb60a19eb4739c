import { z } from "zod";

/** The stored payment methods with their labels, in the order the form offers them. */
export const PAYMENT_METHODS = [
  { value: "Cash", label: "Cash" },
  { value: "MobileMoney", label: "Mobile Money" },
  { value: "BankTransfer", label: "Bank Transfer" },
  { value: "Cheque", label: "Cheque" },
  { value: "Card", label: "Card" },
] as const;
export type PaymentMethod = (typeof PAYMENT_METHODS)[number]["value"];

export const expenseCategorySchema = z.object({ id: z.string(), name: z.string() });
export type ExpenseCategory = z.infer<typeof expenseCategorySchema>;

const optionalText = z.string().optional().catch(undefined);

export const expenseSchema = z.object({
  id: z.string(),
  categoryId: z.string().catch(""),
  categoryName: optionalText,
  partyId: optionalText,
  partyName: optionalText,
  accountId: z.string().catch(""),
  amountPesewas: z.number().int(),
  vatPesewas: z.number().int().catch(0),
  expenseDate: z.string(),
  paymentMethod: z.string(),
  referenceNumber: optionalText,
  description: optionalText,
  currencyCode: optionalText,
  exchangeRate: z.number().optional().catch(undefined),
  foreignAmountMinorUnits: z.number().int().optional().catch(undefined),
});
export type Expense = z.infer<typeof expenseSchema>;
