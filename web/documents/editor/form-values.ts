import type { TaxCategory } from "@money/levies";
import { HOME_CURRENCY, formatMinorUnits } from "@money/format";
import { mulDivRound } from "@money/rounding";

// What the editor holds while the user types: amounts and numbers stay text until saving, so a
// half-typed "12." is never rewritten under the cursor.

export const TAX_CATEGORIES: readonly { value: TaxCategory; label: string }[] = [
  { value: "Standard", label: "Standard" },
  { value: "ZeroRated", label: "Zero Rated" },
  { value: "Exempt", label: "Exempt" },
];

export type PaymentMethod = "Cash" | "MobileMoney" | "Card" | "BankTransfer" | "Cheque";

export const PAYMENT_METHODS: readonly { value: PaymentMethod; label: string }[] = [
  { value: "Cash", label: "Cash" },
  { value: "MobileMoney", label: "Mobile Money" },
  { value: "Card", label: "Card" },
  { value: "BankTransfer", label: "Bank Transfer" },
  { value: "Cheque", label: "Cheque" },
];

export interface LineValues {
  /** Keeps React's row identity across removals; never saved. */
  key: string;
  itemId: string;
  /** The chosen item's name: a line's description is only ever that. */
  description: string;
  quantity: string;
  /** Unit price in major units of the document's currency. */
  unitPrice: string;
  discount: string;
  taxRate: TaxCategory;
}

export interface PaymentRowValues {
  id: string;
  method: PaymentMethod;
  amount: string;
  referenceNumber: string;
}

export interface FormValues {
  partyId: string;
  partyName: string;
  invoiceDate: string;
  dueDate: string;
  validUntilDate: string;
  referenceNumber: string;
  notes: string;
  termsAndConditions: string;
  /** The document discount, in major units of the document's currency. */
  discount: string;
  currencyCode: string;
  exchangeRate: string;
  lineItems: LineValues[];
  requiresFulfillment: boolean;
  recordPayment: boolean;
  accountId: string;
  payments: PaymentRowValues[];
}

/** The company settings the editor follows. Without them: standard scheme, exclusive prices. */
export interface EditorPricing {
  isFlatRate: boolean;
  isTaxInclusive: boolean;
  multiCurrencyEnabled: boolean;
}

export const DEFAULT_PRICING: EditorPricing = {
  isFlatRate: false,
  isTaxInclusive: false,
  multiCurrencyEnabled: false,
};

export function newLine(): LineValues {
  return {
    key: crypto.randomUUID(),
    itemId: "",
    description: "",
    quantity: "1",
    unitPrice: "",
    discount: "0",
    taxRate: "Standard",
  };
}

export function newPaymentRow(): PaymentRowValues {
  return { id: crypto.randomUUID(), method: "Cash", amount: "", referenceNumber: "" };
}

export function initialValues(today: string): FormValues {
  return {
    partyId: "",
    partyName: "",
    invoiceDate: today,
    dueDate: "",
    validUntilDate: "",
    referenceNumber: "",
    notes: "",
    termsAndConditions: "",
    discount: "0",
    currencyCode: HOME_CURRENCY,
    exchangeRate: "",
    lineItems: [newLine()],
    requiresFulfillment: false,
    recordPayment: false,
    accountId: "",
    payments: [newPaymentRow()],
  };
}

/** A typed exchange rate, or null when it is not a number above 0. */
export function parseRate(text: string): number | null {
  const rate = Number(text.trim());
  return text.trim() !== "" && Number.isFinite(rate) && rate > 0 ? rate : null;
}

/** Whether the values describe a foreign-currency document (its rate may still be missing). */
export function isForeignCurrency(values: FormValues, pricing: EditorPricing): boolean {
  return pricing.multiCurrencyEnabled && values.currencyCode !== HOME_CURRENCY;
}

// Stored pesewas shown in a foreign document's currency: round(pesewas ÷ rate).
const RATE_SCALE = 10_000;
export function pesewasToForeign(pesewas: number, rate: number): number {
  return mulDivRound(pesewas, RATE_SCALE, Math.round(rate * RATE_SCALE));
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function integer(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? Math.round(value) : null;
}

function category(value: unknown): TaxCategory {
  return value === "ZeroRated" || value === "Exempt" ? value : "Standard";
}

/**
 * The form filled from a stored document (service-shaped). In a foreign document with a rate
 * every amount is shown in the document's currency: prices from the foreign unit price, discounts
 * converted back from pesewas.
 */
export function valuesFromDocument(document: Record<string, unknown>, today: string): FormValues {
  const code = text(document["currencyCode"]) || HOME_CURRENCY;
  const rate = typeof document["exchangeRate"] === "number" ? document["exchangeRate"] : 0;
  const foreign = code !== HOME_CURRENCY && rate > 0;
  const shown = (pesewas: unknown) => {
    const amount = integer(pesewas) ?? 0;
    return formatMinorUnits(foreign ? pesewasToForeign(amount, rate) : amount);
  };
  const rawLines = Array.isArray(document["lineItems"]) ? document["lineItems"] : [];
  const lines = rawLines.map((raw: unknown): LineValues => {
    const line = (raw ?? {}) as Record<string, unknown>;
    const foreignPrice = integer(line["foreignUnitPriceMinorUnits"]);
    const price =
      foreign && foreignPrice !== null
        ? formatMinorUnits(foreignPrice)
        : formatMinorUnits(integer(line["unitPricePesewas"]) ?? 0);
    const quantity = typeof line["quantity"] === "number" ? line["quantity"] : 0;
    return {
      key: crypto.randomUUID(),
      itemId: text(line["itemId"]),
      description: text(line["description"]),
      quantity: String(quantity),
      unitPrice: price,
      discount: shown(line["discountPesewas"]),
      taxRate: category(line["taxRate"]),
    };
  });
  return {
    ...initialValues(today),
    partyId: text(document["partyId"]),
    partyName: text(document["partyName"]),
    invoiceDate: text(document["invoiceDate"]) || today,
    dueDate: text(document["dueDate"]),
    validUntilDate: text(document["validUntilDate"]),
    referenceNumber: text(document["referenceNumber"]),
    notes: text(document["notes"]),
    termsAndConditions: text(document["termsAndConditions"]),
    discount: shown(document["discountPesewas"]),
    currencyCode: code,
    exchangeRate: rate > 0 ? String(rate) : "",
    lineItems: lines.length > 0 ? lines : [newLine()],
    requiresFulfillment:
      document["requiresFulfillment"] === true || document["requiresFulfillment"] === 1,
  };
}

/** What a chosen item gives a line: the fields of the item picker's answer used here. */
export interface ChosenItem {
  id: string;
  name: string;
  salePricePesewas: number;
  purchasePricePesewas: number | null;
  taxRate: string;
}

interface ItemPriceContext {
  /** Purchase bills and purchase orders take the purchase price when the item has one. */
  buying: boolean;
  /** A foreign document's rate; the price is shown in its currency (empty until a rate is known). */
  foreign: { rate: number | null } | null;
}

/** The line after choosing an item, or after clearing it (null). */
export function lineWithItem(
  line: LineValues,
  item: ChosenItem | null,
  context: ItemPriceContext,
): LineValues {
  if (!item) return { ...line, itemId: "", description: "", unitPrice: "", taxRate: "Standard" };
  const pesewas =
    context.buying && item.purchasePricePesewas ? item.purchasePricePesewas : item.salePricePesewas;
  let unitPrice = formatMinorUnits(pesewas);
  if (context.foreign) {
    const rate = context.foreign.rate;
    unitPrice = rate === null ? "" : formatMinorUnits(pesewasToForeign(pesewas, rate));
  }
  return {
    ...line,
    itemId: item.id,
    description: item.name,
    unitPrice,
    taxRate: category(item.taxRate),
  };
}
