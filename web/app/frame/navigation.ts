import type { LucideIcon } from "lucide-react";
import {
  BarChart3Icon,
  BoxesIcon,
  CalculatorIcon,
  CreditCardIcon,
  FileTextIcon,
  LandmarkIcon,
  LayoutDashboardIcon,
  MegaphoneIcon,
  MessageSquareIcon,
  PieChartIcon,
  PillIcon,
  ReceiptIcon,
  SettingsIcon,
  ShoppingBagIcon,
  ShoppingCartIcon,
  StoreIcon,
  UsersIcon,
  WalletIcon,
  BriefcaseIcon,
  ScaleIcon,
} from "lucide-react";
import type { PermissionKey } from "@team/permission-keys";

export interface NavEntry {
  title: string;
  url: string;
  icon?: LucideIcon;
  requiredPermission?: PermissionKey;
  badge?: number;
}

export interface NavGroup {
  title: string;
  icon: LucideIcon;
  requiredPermission?: PermissionKey;
  /** Shown only for companies of this business type. */
  businessType?: string;
  entries: NavEntry[];
}

export type NavItem = ({ kind: "entry" } & NavEntry) | ({ kind: "group" } & NavGroup);

const entry = (e: NavEntry): NavItem => ({ kind: "entry", ...e });
const group = (g: NavGroup): NavItem => ({ kind: "group", ...g });

/** The "Main" group of the sidebar, in order. */
export const MAIN_NAVIGATION: readonly NavItem[] = [
  entry({ title: "Dashboard", url: "/", icon: LayoutDashboardIcon }),
  entry({ title: "POS", url: "/pos", icon: ShoppingCartIcon, requiredPermission: "UsePOS" }),
  group({
    title: "Sales",
    icon: FileTextIcon,
    requiredPermission: "ViewInvoices",
    entries: [
      { title: "Invoices", url: "/invoices" },
      {
        title: "Recurring",
        url: "/recurring-invoices",
        requiredPermission: "ManageRecurringInvoices",
      },
      { title: "Estimates", url: "/estimates" },
      { title: "Sale Orders", url: "/sale-orders" },
      { title: "Delivery Challans", url: "/delivery-challans" },
      { title: "Credit Notes", url: "/credit-notes" },
    ],
  }),
  group({
    title: "Purchases",
    icon: ShoppingBagIcon,
    requiredPermission: "ViewInvoices",
    entries: [
      { title: "Purchase Bills", url: "/purchases" },
      { title: "Purchase Orders", url: "/purchase-orders" },
    ],
  }),
  entry({ title: "Parties", url: "/parties", icon: UsersIcon, requiredPermission: "ViewParties" }),
  entry({
    title: "Payments",
    url: "/payments",
    icon: CreditCardIcon,
    requiredPermission: "ViewPayments",
  }),
  group({
    title: "Inventory",
    icon: BoxesIcon,
    requiredPermission: "ViewItems",
    entries: [
      { title: "Items", url: "/items" },
      {
        title: "Stock Transfers",
        url: "/stock-transfers",
        requiredPermission: "ManageStockTransfers",
      },
    ],
  }),
  group({
    title: "Pharmacy",
    icon: PillIcon,
    requiredPermission: "ViewPrescriptions",
    businessType: "Pharmacy",
    entries: [
      {
        title: "Prescriptions",
        url: "/pharmacy/prescriptions",
        requiredPermission: "ViewPrescriptions",
      },
      {
        title: "Insurance Claims",
        url: "/pharmacy/insurance-claims",
        requiredPermission: "ViewInsuranceClaims",
      },
      {
        title: "Controlled Log",
        url: "/pharmacy/controlled-substances",
        requiredPermission: "ViewControlledSubstanceLog",
      },
      {
        title: "Expiry Alerts",
        url: "/pharmacy/expiry-alerts",
        requiredPermission: "ViewPrescriptions",
      },
    ],
  }),
  group({
    title: "Accounting",
    icon: LandmarkIcon,
    entries: [
      { title: "Fixed Assets", url: "/accounting/fixed-assets" },
      { title: "Loans", url: "/accounting/loans" },
      { title: "Cheques", url: "/accounting/cheques" },
      { title: "Trial Balance", url: "/accounting/trial-balance" },
    ],
  }),
  group({
    title: "Tax & Compliance",
    icon: ScaleIcon,
    entries: [
      {
        title: "Withholding Tax",
        url: "/tax/withholding",
        requiredPermission: "ManageWithholdingTax",
      },
      { title: "GRA Integration", url: "/tax/gra", requiredPermission: "ManageGraIntegration" },
    ],
  }),
  group({
    title: "Payroll",
    icon: BriefcaseIcon,
    requiredPermission: "ManageEmployees",
    entries: [
      { title: "Employees", url: "/payroll/employees", requiredPermission: "ManageEmployees" },
      { title: "Payroll Runs", url: "/payroll/runs", requiredPermission: "ManagePayroll" },
      { title: "SSNIT Report", url: "/payroll/ssnit-report", requiredPermission: "ManagePayroll" },
      { title: "PAYE Report", url: "/payroll/paye-report", requiredPermission: "ManagePayroll" },
    ],
  }),
  entry({
    title: "Accounts",
    url: "/accounts",
    icon: WalletIcon,
    requiredPermission: "ViewAccounts",
  }),
  entry({
    title: "Expenses",
    url: "/expenses",
    icon: ReceiptIcon,
    requiredPermission: "ViewExpenses",
  }),
  entry({
    title: "Analytics",
    url: "/analytics",
    icon: PieChartIcon,
    requiredPermission: "ViewReports",
  }),
  entry({
    title: "Reports",
    url: "/reports",
    icon: BarChart3Icon,
    requiredPermission: "ViewReports",
  }),
  entry({
    title: "Online Store",
    url: "/store",
    icon: StoreIcon,
    requiredPermission: "ManageStore",
  }),
  group({
    title: "Marketing",
    icon: MegaphoneIcon,
    requiredPermission: "ManageCampaigns",
    entries: [
      { title: "Campaigns", url: "/marketing/campaigns", requiredPermission: "ManageCampaigns" },
      { title: "Templates", url: "/marketing/templates" },
      { title: "Business Card", url: "/marketing/business-card" },
      { title: "Greetings", url: "/marketing/greetings" },
    ],
  }),
];

export const COMMUNICATION_NAVIGATION: readonly NavEntry[] = [
  {
    title: "Reminders",
    url: "/communication/reminders",
    icon: CalculatorIcon,
    requiredPermission: "ManageReminderSchedules",
  },
  {
    title: "Bulk SMS",
    url: "/communication/bulk-sms",
    icon: MessageSquareIcon,
    requiredPermission: "SendBulkSms",
  },
  {
    title: "SMS Logs",
    url: "/communication/sms-logs",
    icon: FileTextIcon,
    requiredPermission: "ViewSmsLogs",
  },
];

export const SETTINGS_ENTRY: NavEntry = { title: "Settings", url: "/settings", icon: SettingsIcon };

export interface NavContext {
  permissions: ReadonlySet<PermissionKey>;
  businessType: string | null | undefined;
}

function allowed(permission: PermissionKey | undefined, context: NavContext): boolean {
  return !permission || context.permissions.has(permission);
}

/** The entries and groups the user may see; a group with no visible entry is dropped. */
export function visibleNavigation(items: readonly NavItem[], context: NavContext): NavItem[] {
  const visible: NavItem[] = [];
  for (const item of items) {
    if (!allowed(item.requiredPermission, context)) continue;
    if (item.kind === "entry") {
      visible.push(item);
      continue;
    }
    if (item.businessType && item.businessType !== context.businessType) continue;
    const entries = item.entries.filter((e) => allowed(e.requiredPermission, context));
    if (entries.length > 0) visible.push({ ...item, entries });
  }
  return visible;
}

export function visibleEntries(entries: readonly NavEntry[], context: NavContext): NavEntry[] {
  return entries.filter((e) => allowed(e.requiredPermission, context));
}

/** An entry is active when the path begins with its url; "/" only on "/" itself. */
export function isEntryActive(url: string, pathname: string): boolean {
  if (url === "/") return pathname === "/";
  return pathname === url || pathname.startsWith(`${url}/`);
}
