// Exact integer arithmetic for money. Every division rounds half up (towards +infinity at a
// tie), the one rounding rule of the levy and totals arithmetic. Products that could leave the
// range where a JavaScript number is exact are done in BigInt, so no result depends on floating
// point error.

const SAFE = Number.MAX_SAFE_INTEGER;

/** round(numerator / denominator) with halves rounded up; denominator must be positive. */
export function roundDiv(numerator: number, denominator: number): number {
  if (Math.abs(numerator) <= SAFE / 2) {
    return Math.floor((2 * numerator + denominator) / (2 * denominator));
  }
  return bigRoundDiv(BigInt(numerator), BigInt(denominator));
}

/** round(a * b / denominator) with halves rounded up, exact for any safe integers a and b. */
export function mulDivRound(a: number, b: number, denominator: number): number {
  const product = a * b;
  if (Math.abs(product) <= SAFE / 2) {
    return Math.floor((2 * product + denominator) / (2 * denominator));
  }
  return bigRoundDiv(BigInt(a) * BigInt(b), BigInt(denominator));
}

function bigRoundDiv(numerator: bigint, denominator: bigint): number {
  const twice = 2n * numerator + denominator;
  const divisor = 2n * denominator;
  let quotient = twice / divisor; // truncates towards zero
  if (twice % divisor !== 0n && twice < 0n) quotient -= 1n;
  const result = Number(quotient);
  if (!Number.isSafeInteger(result)) throw new RangeError("Amount is too large");
  return result;
}

/** A percentage such as 2.5 as an integer count of hundredths of a percent (250). */
export function percentToHundredths(rate: number): number {
  return Math.round(rate * 100);
}

/** A quantity such as 2.5 as an integer count of millionths (2_500_000). */
export const QUANTITY_SCALE = 1_000_000;
export function quantityToMillionths(quantity: number): number {
  if (!Number.isFinite(quantity)) return 0;
  return Math.round(quantity * QUANTITY_SCALE);
}

/** round(quantity × unit amount), computed exactly on the quantity's decimal value. */
export function multiplyQuantity(quantity: number, unitAmount: number): number {
  return mulDivRound(quantityToMillionths(quantity), unitAmount, QUANTITY_SCALE);
}

/** Checked addition: amounts stay within the exact integer range. */
export function addAmounts(a: number, b: number): number {
  const sum = a + b;
  if (!Number.isSafeInteger(sum)) throw new RangeError("Amount is too large");
  return sum;
}
