import { bench, describe } from "vitest";
import { type TotalsLine, calculateTotals } from "@money/totals";

// The editor recomputes totals on every keystroke; a 200-line document must stay well under 1 ms.
const lines: TotalsLine[] = Array.from({ length: 200 }, (_, i) => ({
  quantity: 1 + (i % 7) * 0.5,
  unitPricePesewas: 1_000 + i * 37,
  discountPesewas: i % 5 === 0 ? 150 : 0,
  taxRate: i % 11 === 0 ? "Exempt" : "Standard",
}));

describe("calculateTotals, 200 lines", () => {
  bench("exclusive", () => {
    calculateTotals(lines, 500, false, false);
  });
  bench("inclusive", () => {
    calculateTotals(lines, 500, false, true);
  });
});
