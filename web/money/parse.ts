// Typed amounts are read as exact decimals: "12.345" is exactly 1234.5 minor units before
// rounding (so it becomes 1235), never a float that happens to fall just below the half.

const DECIMAL = /^([+-]?)(\d*)(?:\.(\d*))?$/;
const MAX_LENGTH = 40;

/**
 * The typed text as minor units (major units × 100, halves rounded up), or null when the text is
 * not a plain decimal number ("Infinity", "1e400", "12abc") or its value is beyond the range
 * where amounts stay exact.
 */
export function parseMinorUnits(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed.length > MAX_LENGTH) return null;
  const match = DECIMAL.exec(trimmed);
  if (!match) return null;
  const [, sign = "", whole = "", fraction = ""] = match;
  if (whole === "" && fraction === "") return null;
  const digits = BigInt(`${whole}${fraction}` || "0");
  const numerator = (sign === "-" ? -digits : digits) * 100n;
  const scale = 10n ** BigInt(fraction.length);
  const result = Number(floorDiv(2n * numerator + scale, 2n * scale));
  return Number.isSafeInteger(result) ? result : null;
}

function floorDiv(a: bigint, b: bigint): bigint {
  const q = a / b;
  return a % b !== 0n && a < 0n !== b < 0n ? q - 1n : q;
}

/** The typed text as minor units; text that is not a number counts as 0. */
export function toMinorUnits(text: string): number {
  return parseMinorUnits(text) ?? 0;
}
