import {
  FilePlus2Icon,
  ShoppingCartIcon,
  StoreIcon,
  UserPlusIcon,
  WalletIcon,
  type LucideIcon,
} from "lucide-react";
import { Link } from "react-router";
import type { PermissionKey } from "@team/permission-keys";
import { usePermissions } from "@team/permissions-context";
import { Button } from "@ui/button";

interface QuickAction {
  label: string;
  to: string;
  permission: PermissionKey;
  icon: LucideIcon;
}

// "New Purchase" names the purchase-bill form through the invoice editor's `type`, which sends a
// purchase bill on to "/purchases/new".
export const QUICK_ACTIONS: readonly QuickAction[] = [
  {
    label: "New Invoice",
    to: "/invoices/new?type=SaleInvoice",
    permission: "CreateInvoice",
    icon: FilePlus2Icon,
  },
  {
    label: "New Purchase",
    to: "/invoices/new?type=PurchaseBill",
    permission: "CreateInvoice",
    icon: ShoppingCartIcon,
  },
  {
    label: "Record Payment",
    to: "/invoices?status=PartiallyPaid",
    permission: "RecordPayment",
    icon: WalletIcon,
  },
  { label: "Add Party", to: "/parties/new", permission: "CreateParty", icon: UserPlusIcon },
  { label: "POS", to: "/pos", permission: "UsePOS", icon: StoreIcon },
];

/** The shortcuts the user has the right to use; nothing at all when there is none. */
export function QuickActions() {
  const permissions = usePermissions();
  const shown = QUICK_ACTIONS.filter((action) => permissions.has(action.permission));
  if (shown.length === 0) return null;
  return (
    <nav aria-label="Quick actions" className="flex flex-wrap gap-2">
      {shown.map(({ label, to, icon: Icon }) => (
        <Button key={label} asChild variant="outline">
          <Link to={to}>
            <Icon aria-hidden />
            {label}
          </Link>
        </Button>
      ))}
    </nav>
  );
}
