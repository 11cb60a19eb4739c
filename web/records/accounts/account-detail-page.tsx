import { PencilIcon } from "lucide-react";
import { Link, useParams } from "react-router";
import { useDatabaseReady } from "@db/database-ready";
import { Badge } from "@ui/badge";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { FigureCard } from "@ui/record-list";
import { LoadingState } from "@ui/states";
import { useAccount } from "./account-data";
import { ACCOUNT_TYPES, balanceOf, formatAccountAmount } from "./account-model";

/** "/accounts/:id": the account's details, opening balance and balance. */
export function AccountDetailPage() {
  const { id = "" } = useParams();
  const account = useAccount(id);
  const local = useDatabaseReady();
  if (account.isLoading) return <LoadingState text="Loading account..." />;
  const a = account.data;
  if (!a) {
    return (
      <p role="alert" className="text-destructive">
        {account.error?.message ?? "Account not found"}
      </p>
    );
  }
  const typeLabel = ACCOUNT_TYPES.find((t) => t.value === a.type)?.label ?? a.type;
  return (
    <div className="flex max-w-3xl flex-col gap-4">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h1 className="flex items-center gap-2 text-2xl font-semibold">
          {a.name}
          {a.isDefault && <Badge variant="secondary">Default</Badge>}
        </h1>
        <Button asChild variant="outline">
          <Link to={`/accounts/${a.id}/edit`}>
            <PencilIcon />
            Edit
          </Link>
        </Button>
      </div>
      <div className="grid gap-4 sm:grid-cols-2">
        <FigureCard
          label="Balance"
          className={balanceOf(a) < 0 && "text-destructive"}
          {...(local && a.balancePesewas === undefined
            ? { note: "Opening balance; payments and expenses are counted once synced." }
            : {})}
        >
          {formatAccountAmount(balanceOf(a), a.currencyCode)}
        </FigureCard>
        <FigureCard label="Opening Balance">
          {formatAccountAmount(a.openingBalancePesewas, a.currencyCode)}
        </FigureCard>
      </div>
      <Card>
        <CardHeader>
          <CardTitle>Account Details</CardTitle>
        </CardHeader>
        <CardContent>
          <dl className="grid grid-cols-[auto_1fr] gap-x-6 gap-y-2 text-sm">
            <dt className="text-muted-foreground">Type</dt>
            <dd>{typeLabel}</dd>
            <dt className="text-muted-foreground">Account Number</dt>
            <dd>{a.accountNumber || "-"}</dd>
            <dt className="text-muted-foreground">Currency</dt>
            <dd>{a.currencyCode ?? "GHS"}</dd>
          </dl>
        </CardContent>
      </Card>
    </div>
  );
}
