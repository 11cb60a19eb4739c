import { ArrowLeftIcon } from "lucide-react";
import { useState, type ReactNode } from "react";
import { Link, useParams } from "react-router";
import { formatGhs } from "@money/format";
import { Button } from "@ui/button";
import { Card, CardContent } from "@ui/card";
import { cn } from "@ui/cn";
import { DateInput } from "@ui/date";
import { Label } from "@ui/input";
import { ErrorState, LoadingState } from "@ui/states";
import type { PartyStatement } from "./party-model";
import { usePartyStatement } from "./party-service";
import { currentMonth } from "./statement-period";

/** "/parties/:id/statement": the service's statement for a period, laid out as it comes. */
export function PartyStatementPage() {
  const { id = "" } = useParams();
  const [period, setPeriod] = useState(currentMonth);
  const statement = usePartyStatement(id, period.fromDate, period.toDate);
  const data = statement.data;

  return (
    <div className="flex flex-col gap-4">
      <div className="flex items-start gap-2">
        <Button variant="ghost" size="icon" asChild aria-label="Back to party">
          <Link to={`/parties/${id}`}>
            <ArrowLeftIcon />
          </Link>
        </Button>
        <div>
          <h1 className="text-2xl font-semibold">
            {data ? `Statement: ${data.partyName}` : "Party Statement"}
          </h1>
          <p className="text-sm text-muted-foreground">Account activity for the selected period</p>
        </div>
      </div>
      <div className="flex flex-wrap gap-4">
        <div className="flex flex-col gap-2">
          <Label htmlFor="statement-from">From</Label>
          <DateInput
            id="statement-from"
            value={period.fromDate}
            onValueChange={(fromDate) => setPeriod((p) => ({ ...p, fromDate }))}
          />
        </div>
        <div className="flex flex-col gap-2">
          <Label htmlFor="statement-to">To</Label>
          <DateInput
            id="statement-to"
            value={period.toDate}
            onValueChange={(toDate) => setPeriod((p) => ({ ...p, toDate }))}
          />
        </div>
      </div>
      {data && (
        <div className="grid gap-4 sm:grid-cols-4">
          <Figure label="Opening Balance">{formatGhs(data.openingBalancePesewas)}</Figure>
          <Figure label="Total Debit" className="text-destructive">
            {formatGhs(data.totalDebitPesewas)}
          </Figure>
          <Figure label="Total Credit" className="text-green-700 dark:text-green-400">
            {formatGhs(data.totalCreditPesewas)}
          </Figure>
          <Figure label="Closing Balance" className={closingTone(data.closingBalancePesewas)}>
            {formatGhs(data.closingBalancePesewas)}
          </Figure>
        </div>
      )}
      <Card>
        <CardContent className="p-0">
          {statement.isLoading ? (
            <LoadingState />
          ) : statement.error ? (
            <ErrorState message={statement.error.message} />
          ) : data ? (
            <StatementTable statement={data} />
          ) : (
            <p className="px-6 py-10 text-center text-muted-foreground">
              Select a date range to view the statement.
            </p>
          )}
        </CardContent>
      </Card>
    </div>
  );
}

/** Red above zero (the party owes), green below. */
function closingTone(pesewas: number): string {
  if (pesewas > 0) return "text-destructive";
  if (pesewas < 0) return "text-green-700 dark:text-green-400";
  return "";
}

function Figure({
  label,
  className,
  children,
}: {
  label: string;
  className?: string;
  children: ReactNode;
}) {
  return (
    <Card>
      <CardContent className="flex flex-col gap-1 pt-6">
        <span className="text-sm text-muted-foreground">{label}</span>
        <span className={cn("text-xl font-semibold tabular-nums", className)}>{children}</span>
      </CardContent>
    </Card>
  );
}

function amountOrDash(pesewas: number): string {
  return pesewas === 0 ? "-" : formatGhs(pesewas);
}

const CELL = "px-3 py-2";
const RIGHT = `${CELL} text-right tabular-nums`;

/** Opening row, the entries in the order received, closing row. */
export function StatementTable({ statement }: { statement: PartyStatement }) {
  return (
    <div className="overflow-x-auto">
      <table className="w-full text-sm">
        <thead>
          <tr className="border-b border-border text-muted-foreground">
            <th className={cn(CELL, "text-left font-medium")}>Date</th>
            <th className={cn(CELL, "text-left font-medium")}>Type</th>
            <th className={cn(CELL, "text-left font-medium")}>Description</th>
            <th className={cn(RIGHT, "font-medium")}>Debit</th>
            <th className={cn(RIGHT, "font-medium")}>Credit</th>
            <th className={cn(RIGHT, "font-medium")}>Balance</th>
          </tr>
        </thead>
        <tbody>
          <tr className="border-b border-border bg-muted/40 font-medium">
            <td className={CELL}>{statement.fromDate}</td>
            <td className={CELL}>-</td>
            <td className={CELL}>Opening Balance</td>
            <td className={RIGHT}>-</td>
            <td className={RIGHT}>-</td>
            <td className={RIGHT}>{formatGhs(statement.openingBalancePesewas)}</td>
          </tr>
          {statement.entries.length === 0 ? (
            <tr className="border-b border-border">
              <td colSpan={6} className="px-3 py-6 text-center text-muted-foreground">
                No transactions in this period.
              </td>
            </tr>
          ) : (
            statement.entries.map((entry, index) => (
              <tr key={index} className="border-b border-border">
                <td className={CELL}>{entry.date}</td>
                <td className={CELL}>{entry.type}</td>
                <td className={CELL}>{entry.description}</td>
                <td className={RIGHT}>{amountOrDash(entry.debitPesewas)}</td>
                <td className={RIGHT}>{amountOrDash(entry.creditPesewas)}</td>
                <td className={RIGHT}>{formatGhs(entry.runningBalancePesewas)}</td>
              </tr>
            ))
          )}
          <tr className="bg-muted/40 font-medium">
            <td className={CELL}>{statement.toDate}</td>
            <td className={CELL}>-</td>
            <td className={CELL}>Closing Balance</td>
            <td className={RIGHT}>{formatGhs(statement.totalDebitPesewas)}</td>
            <td className={RIGHT}>{formatGhs(statement.totalCreditPesewas)}</td>
            <td className={RIGHT}>{formatGhs(statement.closingBalancePesewas)}</td>
          </tr>
        </tbody>
      </table>
    </div>
  );
}
