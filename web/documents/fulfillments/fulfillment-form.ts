/** A line as the fulfilment dialog sees it. */
export interface FulfillmentLine {
  invoiceLineItemId: string;
  description: string;
  quantityOrdered: number;
  quantityFulfilled: number;
}

export interface FulfillmentFields {
  fulfillmentDate: string;
  collectedBy: string;
  referenceNumber: string;
  notes: string;
  /** Typed quantities by line id; a line without one counts as 0. */
  quantities: Readonly<Record<string, number>>;
}

export interface FulfillmentRequest {
  fulfillmentDate?: string;
  collectedBy?: string;
  referenceNumber?: string;
  notes?: string;
  lineItems: { invoiceLineItemId: string; quantityFulfilled: number }[];
}

export const remainingOf = (line: FulfillmentLine) =>
  Math.max(0, line.quantityOrdered - line.quantityFulfilled);

/** Checks the typed quantities against what remains and builds the request, or the failure text. */
export function checkFulfillment(
  lines: readonly FulfillmentLine[],
  fields: FulfillmentFields,
): { request: FulfillmentRequest } | { error: string } {
  const chosen = lines
    .map((line) => ({ line, quantity: fields.quantities[line.invoiceLineItemId] ?? 0 }))
    .filter(({ quantity }) => quantity > 0);
  if (chosen.length === 0) return { error: "Enter quantity for at least one item" };
  for (const { line, quantity } of chosen) {
    const remaining = remainingOf(line);
    if (quantity > remaining) {
      return {
        error: `"${line.description}": cannot fulfill ${quantity}, only ${remaining} remaining`,
      };
    }
  }
  const request: FulfillmentRequest = {
    lineItems: chosen.map(({ line, quantity }) => ({
      invoiceLineItemId: line.invoiceLineItemId,
      quantityFulfilled: quantity,
    })),
  };
  for (const key of ["fulfillmentDate", "collectedBy", "referenceNumber", "notes"] as const) {
    const value = fields[key].trim();
    if (value) request[key] = value;
  }
  return { request };
}
