import type { ReactNode } from "react";
import { Link } from "react-router";
import { formatCurrency, formatGhs } from "@money/format";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { DataTable, type Column } from "@ui/data-table";
import { formatDate } from "@ui/date";
import { isForeign, type DocumentLine, type DocumentRecord } from "./document-model";
import { RichText } from "./rich-text";

// The read-only sections of the document view: party, dates, lines, totals, notes.

function Line({ label, children }: { label: string; children: ReactNode }) {
  return (
    <p className="text-sm">
      <span className="text-muted-foreground">{label}</span>
      {children}
    </p>
  );
}

export function PartyAndDates({ document: d }: { document: DocumentRecord }) {
  return (
    <div className="grid gap-4 md:grid-cols-2">
      <Card>
        <CardHeader>
          <CardTitle>Bill To</CardTitle>
        </CardHeader>
        <CardContent className="flex flex-col gap-1">
          <p className="font-medium">{d.partyName}</p>
          {d.partyPhone && <p className="text-sm text-muted-foreground">{d.partyPhone}</p>}
          {d.partyEmail && <p className="text-sm text-muted-foreground">{d.partyEmail}</p>}
        </CardContent>
      </Card>
      <Card>
        <CardHeader>
          <CardTitle>Dates</CardTitle>
        </CardHeader>
        <CardContent className="flex flex-col gap-1">
          {d.invoiceDate && <Line label="Date: ">{formatDate(d.invoiceDate)}</Line>}
          {d.dueDate && <Line label="Due: ">{formatDate(d.dueDate)}</Line>}
          {d.validUntilDate && <Line label="Valid Until: ">{formatDate(d.validUntilDate)}</Line>}
          {d.referenceNumber && <Line label="Ref: ">{d.referenceNumber}</Line>}
          {isForeign(d) && (
            <Line label="Currency: ">
              {d.currencyCode} @ {d.exchangeRate ?? "-"}
            </Line>
          )}
          {d.convertedFromId && (
            <div className="flex items-center gap-2 text-sm">
              <span className="text-muted-foreground">Linked:</span>
              <Button variant="link" size="sm" className="h-auto p-0" asChild>
                <Link to={`/invoices/${encodeURIComponent(d.convertedFromId)}`}>View original</Link>
              </Button>
            </div>
          )}
        </CardContent>
      </Card>
    </div>
  );
}

const levies = (l: DocumentLine) =>
  l.vatPesewas + l.nhilPesewas + l.getfundPesewas + l.covidLevyPesewas;

export function LineItems({ document: d }: { document: DocumentRecord }) {
  const columns: Column<DocumentLine & { position: number }>[] = [
    { key: "n", header: "#", cell: (l) => l.position },
    { key: "description", header: "Description", cell: (l) => l.description },
    { key: "qty", header: "Qty", align: "right", cell: (l) => l.quantity },
    {
      key: "price",
      header: "Unit Price",
      align: "right",
      cell: (l) => formatGhs(l.unitPricePesewas),
    },
    { key: "tax", header: "Tax", align: "right", cell: (l) => formatGhs(levies(l)) },
    { key: "total", header: "Total", align: "right", cell: (l) => formatGhs(l.totalPesewas) },
  ];
  return (
    <Card>
      <CardHeader>
        <CardTitle>Line Items</CardTitle>
      </CardHeader>
      <CardContent className="p-0">
        <DataTable
          columns={columns}
          rows={d.lineItems.map((l, i) => ({ ...l, position: i + 1 }))}
          rowKey={(l) => l.id}
          empty="No line items"
        />
      </CardContent>
    </Card>
  );
}

function TotalRow({
  label,
  children,
  strong,
}: {
  label: string;
  children: ReactNode;
  strong?: boolean;
}) {
  return (
    <div className={strong ? "flex justify-between font-semibold" : "flex justify-between text-sm"}>
      <span>{label}</span>
      <span className="tabular-nums">{children}</span>
    </div>
  );
}

export function Totals({ document: d }: { document: DocumentRecord }) {
  const foreign = isForeign(d) ? d.currencyCode : undefined;
  const levyRows: [string, number, number][] = [
    ["VAT", d.vatRateUsed, d.vatPesewas],
    ["NHIL", d.nhilRateUsed, d.nhilPesewas],
    ["GETFund", d.getfundRateUsed, d.getfundPesewas],
    ["COVID Levy", d.covidLevyRateUsed, d.covidLevyPesewas],
  ];
  return (
    <Card className="md:ml-auto md:w-96">
      <CardContent className="flex flex-col gap-2 py-4">
        <TotalRow label="Subtotal">{formatGhs(d.subtotalPesewas)}</TotalRow>
        {d.discountPesewas > 0 && (
          <TotalRow label="Discount">-{formatGhs(d.discountPesewas)}</TotalRow>
        )}
        {levyRows
          .filter(([, , amount]) => amount > 0)
          .map(([name, rate, amount]) => (
            <TotalRow key={name} label={`${name} (${rate}%)`}>
              {formatGhs(amount)}
            </TotalRow>
          ))}
        <TotalRow label="Total" strong>
          {formatGhs(d.totalPesewas)}
        </TotalRow>
        {foreign && d.foreignTotalMinorUnits !== undefined && (
          <TotalRow label="Foreign Total">
            {formatCurrency(d.foreignTotalMinorUnits, foreign)}
          </TotalRow>
        )}
        {d.paidPesewas > 0 && (
          <>
            <TotalRow label="Paid">{formatGhs(d.paidPesewas)}</TotalRow>
            {foreign && d.foreignPaidMinorUnits !== undefined && (
              <TotalRow label="Foreign Paid">
                {formatCurrency(d.foreignPaidMinorUnits, foreign)}
              </TotalRow>
            )}
            <TotalRow label="Balance Due" strong>
              {formatGhs(d.balancePesewas)}
            </TotalRow>
            {foreign && d.foreignBalanceMinorUnits !== undefined && (
              <TotalRow label="Foreign Balance">
                {formatCurrency(d.foreignBalanceMinorUnits, foreign)}
              </TotalRow>
            )}
          </>
        )}
      </CardContent>
    </Card>
  );
}

export function NotesAndTerms({ document: d }: { document: DocumentRecord }) {
  return (
    <>
      {d.notes && (
        <Card>
          <CardHeader>
            <CardTitle>Notes</CardTitle>
          </CardHeader>
          <CardContent>
            <RichText html={d.notes} />
          </CardContent>
        </Card>
      )}
      {d.termsAndConditions && (
        <Card>
          <CardHeader>
            <CardTitle>Terms &amp; Conditions</CardTitle>
          </CardHeader>
          <CardContent>
            <RichText html={d.termsAndConditions} />
          </CardContent>
        </Card>
      )}
    </>
  );
}
