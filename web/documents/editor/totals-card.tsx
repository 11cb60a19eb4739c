import { formatCurrency, formatGhs } from "@money/format";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { FieldError, Input, Label } from "@ui/input";
import { AMOUNTS_TOO_LARGE, type RunningTotals } from "@documents/editor/document-draft";

interface TotalsCardProps {
  totals: RunningTotals;
  currencyCode: string;
  discount: string;
  onDiscountChange: (discount: string) => void;
}

function Row({ label, value, strong }: { label: string; value: string; strong?: boolean }) {
  return (
    <div
      className={
        strong ? "flex justify-between text-base font-semibold" : "flex justify-between text-sm"
      }
    >
      <span className={strong ? undefined : "text-muted-foreground"}>{label}</span>
      <span className="tabular-nums" data-testid={`total-${label}`}>
        {value}
      </span>
    </div>
  );
}

/** The running totals; the document discount is typed in the document's currency. */
export function TotalsCard({ totals, currencyCode, discount, onDiscountChange }: TotalsCardProps) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Totals</CardTitle>
      </CardHeader>
      <CardContent className="flex flex-col gap-2" aria-live="polite">
        <Row label="Subtotal" value={formatGhs(totals.subtotalPesewas)} />
        <Row label="VAT (15%)" value={formatGhs(totals.vatPesewas)} />
        <Row label="NHIL (2.5%)" value={formatGhs(totals.nhilPesewas)} />
        <Row label="GETFund (2.5%)" value={formatGhs(totals.getfundPesewas)} />
        <Row label="COVID Levy (1%)" value={formatGhs(totals.covidLevyPesewas)} />
        <div className="flex items-center justify-between gap-4">
          <Label htmlFor="doc-discount" className="font-normal text-muted-foreground">
            Discount ({currencyCode})
          </Label>
          <Input
            id="doc-discount"
            type="number"
            step="0.01"
            min="0"
            className="w-32 text-right tabular-nums"
            value={discount}
            onChange={(e) => onDiscountChange(e.target.value)}
          />
        </div>
        <div className="my-1 border-t border-border" />
        <Row label="Total" value={formatGhs(totals.totalPesewas)} strong />
        {totals.foreignTotalMinorUnits !== null && (
          <Row
            label="Foreign Total"
            value={formatCurrency(totals.foreignTotalMinorUnits, currencyCode)}
            strong
          />
        )}
        {totals.tooLarge && <FieldError>{AMOUNTS_TOO_LARGE}</FieldError>}
      </CardContent>
    </Card>
  );
}
