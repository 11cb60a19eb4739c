import { PencilIcon, Trash2Icon } from "lucide-react";
import { useNavigate } from "react-router";
import { Badge } from "@ui/badge";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { cn } from "@ui/cn";
import { DataTable, type Column } from "@ui/data-table";
import { confirmAndDelete, RecordListHeader } from "@ui/record-list";
import { LoadingState } from "@ui/states";
import { useAccounts, useDeleteAccount } from "./account-data";
import { balanceOf, formatAccountAmount, type Account } from "./account-model";

/** "/accounts": every payment account, by name, with its balance. */
export function AccountListPage() {
  const navigate = useNavigate();
  const accounts = useAccounts();
  const remove = useDeleteAccount();

  const askDelete = (account: Account) =>
    confirmAndDelete(remove, {
      id: account.id,
      title: `Delete account "${account.name}"?`,
      deleted: "Account deleted",
      after: () => accounts.refetch(),
    });

  const columns: Column<Account>[] = [
    {
      key: "name",
      header: "Name",
      cell: (a) => (
        <span className="flex items-center gap-2 font-medium">
          {a.name}
          {a.isDefault && <Badge variant="secondary">Default</Badge>}
        </span>
      ),
    },
    { key: "type", header: "Type", cell: (a) => a.type },
    { key: "number", header: "Account #", cell: (a) => a.accountNumber || "-" },
    {
      key: "balance",
      header: "Balance",
      align: "right",
      cell: (a) => (
        <span className={cn("tabular-nums", balanceOf(a) < 0 && "text-destructive")}>
          {formatAccountAmount(balanceOf(a), a.currencyCode)}
        </span>
      ),
    },
    {
      key: "actions",
      header: "",
      align: "right",
      cell: (a) => (
        <div className="flex justify-end gap-1" onClick={(event) => event.stopPropagation()}>
          <Button
            variant="ghost"
            size="icon"
            aria-label={`Edit ${a.name}`}
            onClick={() => void navigate(`/accounts/${a.id}/edit`)}
          >
            <PencilIcon />
          </Button>
          <Button
            variant="ghost"
            size="icon"
            aria-label={`Delete ${a.name}`}
            onClick={() => void askDelete(a)}
          >
            <Trash2Icon />
          </Button>
        </div>
      ),
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <RecordListHeader title="Accounts" newTo="/accounts/new" newLabel="New Account" />
      <Card>
        <CardHeader>
          <CardTitle>Payment Accounts</CardTitle>
        </CardHeader>
        <CardContent className="p-0">
          {accounts.isLoading ? (
            <LoadingState text="Loading accounts..." />
          ) : (
            <DataTable
              columns={columns}
              rows={accounts.data}
              rowKey={(a) => a.id}
              error={accounts.error?.message ?? null}
              onRetry={accounts.refetch}
              empty="No accounts yet. Create your first account to start recording payments."
              onRowClick={(a) => void navigate(`/accounts/${a.id}`)}
            />
          )}
        </CardContent>
      </Card>
    </div>
  );
}
