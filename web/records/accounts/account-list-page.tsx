import { PencilIcon, Trash2Icon } from "lucide-react";
import { RecordListScreen, type RecordListConfig } from "@records/kit/record-list-screen";
import { Badge } from "@ui/badge";
import { cn } from "@ui/cn";
import { useAccounts, useDeleteAccount } from "./account-data";
import { balanceOf, formatAccountAmount, type Account } from "./account-model";

const ACCOUNT_LIST: RecordListConfig<Account> = {
  title: "Accounts",
  create: { label: "New Account", to: "/accounts/new" },
  cardTitle: "Payment Accounts",
  useRows: useAccounts,
  rowKey: (a) => a.id,
  rowName: (a) => a.name,
  rowPath: (a) => `/accounts/${a.id}`,
  editPath: (a) => `/accounts/${a.id}/edit`,
  columns: [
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
  ],
  remove: {
    useMutation: useDeleteAccount,
    title: (a) => `Delete account "${a.name}"?`,
    done: "Account deleted",
    refetch: true,
  },
  rowActions: {
    style: "icons",
    actions: [
      { label: "Edit", icon: PencilIcon, does: "edit" },
      { label: "Delete", icon: Trash2Icon, does: "remove" },
    ],
  },
  empty: "No accounts yet. Create your first account to start recording payments.",
  loadingState: { text: "Loading accounts..." },
};

/** "/accounts": every payment account, by name, with its balance. */
export function AccountListPage() {
  return <RecordListScreen config={ACCOUNT_LIST} />;
}
