export interface Currency {
  code: string;
  name: string;
  symbol: string;
  minorUnitDigits: number;
}

/** The currencies the editors and account forms offer. GHS is the home currency. */
export const CURRENCIES: readonly Currency[] = [
  { code: "GHS", name: "Ghana Cedi", symbol: "GH₵", minorUnitDigits: 2 },
  { code: "USD", name: "US Dollar", symbol: "$", minorUnitDigits: 2 },
];

export const HOME_CURRENCY = "GHS";

/** An amount of minor units as major units with exactly two decimals, from integers only. */
export function formatMinorUnits(amount: number): string {
  const sign = amount < 0 ? "-" : "";
  const abs = Math.abs(Math.trunc(amount));
  const major = Math.floor(abs / 100);
  const minor = abs % 100;
  return `${sign}${major}.${minor.toString().padStart(2, "0")}`;
}

/** "GHS 1234.50" for 123450 pesewas. The one format for home-currency amounts. */
export function formatGhs(pesewas: number): string {
  return `GHS ${formatMinorUnits(pesewas)}`;
}

/** "GH₵12.34", "$12.34", or "EUR 12.34" for a code outside the table; no code means GHS. */
export function formatCurrency(minorUnits: number, currencyCode?: string | null): string {
  const code = currencyCode || HOME_CURRENCY;
  const currency = CURRENCIES.find((c) => c.code === code);
  const amount = formatMinorUnits(minorUnits);
  return currency ? `${currency.symbol}${amount}` : `${code} ${amount}`;
}
