// Local rows use snake-case columns with 0/1 flags; the service speaks camel case with booleans.

/** Columns that hold 0/1 flags locally and booleans on the wire and on screens. */
export const BOOLEAN_COLUMNS: ReadonlySet<string> = new Set([
  "is_tax_inclusive",
  "is_deleted",
  "is_default",
  "is_active",
  "track_inventory",
  "track_batches",
  "track_serial_numbers",
  "requires_prescription",
  "paystack_enabled",
  "show_momo_qr_on_invoice",
  "sms_reminders_enabled",
  "transaction_sms_enabled",
  "multi_currency_enabled",
  "requires_fulfillment",
]);

export function snakeToCamel(key: string): string {
  return key.replace(/_([a-z])/g, (_, letter: string) => letter.toUpperCase());
}

export function camelToSnake(key: string): string {
  return key.replace(/[A-Z]/g, (letter) => `_${letter.toLowerCase()}`);
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A queued row as the service wants it: no "_" keys, camel case, booleans, lines converted. */
export function toPushPayload(row: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(row)) {
    if (key.startsWith("_")) continue;
    let converted = value;
    if (BOOLEAN_COLUMNS.has(key) && typeof value === "number") converted = value !== 0;
    else if (Array.isArray(value)) {
      converted = value.map((element: unknown) =>
        isPlainObject(element) ? toPushPayload(element) : element,
      );
    }
    out[snakeToCamel(key)] = converted;
  }
  return out;
}

/** A pulled object's top-level keys in snake case; booleans become 1 or 0. */
export function fromPullPayload(payload: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(payload)) {
    out[camelToSnake(key)] = typeof value === "boolean" ? (value ? 1 : 0) : value;
  }
  return out;
}
