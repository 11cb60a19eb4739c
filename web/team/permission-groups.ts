import type { PermissionKey } from "@team/permission-keys";

/** The boxes the custom-role dialog offers, by group: each box's label and key. */
export const PERMISSION_GROUPS: readonly {
  label: string;
  boxes: readonly { label: string; key: PermissionKey }[];
}[] = [
  {
    label: "Team",
    boxes: [
      { label: "View Team", key: "ViewTeamMembers" },
      { label: "Invite Members", key: "InviteTeamMember" },
      { label: "Change Roles", key: "ChangeTeamRole" },
      { label: "Remove Members", key: "RemoveTeamMember" },
      { label: "View Audit Log", key: "ViewAuditLog" },
    ],
  },
  {
    label: "Invoices",
    boxes: [
      { label: "Create", key: "CreateInvoice" },
      { label: "View", key: "ViewInvoices" },
      { label: "Edit", key: "EditInvoice" },
      { label: "Void", key: "VoidInvoice" },
      { label: "Send", key: "SendInvoice" },
      { label: "Record Payment", key: "RecordPayment" },
      { label: "Recurring", key: "ManageRecurringInvoices" },
    ],
  },
  {
    label: "Parties",
    boxes: [
      { label: "Create", key: "CreateParty" },
      { label: "View", key: "ViewParties" },
      { label: "Edit", key: "EditParty" },
      { label: "Delete", key: "DeleteParty" },
    ],
  },
  {
    label: "Items",
    boxes: [
      { label: "Create", key: "CreateItem" },
      { label: "View", key: "ViewItems" },
      { label: "Edit", key: "EditItem" },
      { label: "Delete", key: "DeleteItem" },
    ],
  },
  {
    label: "Payments",
    boxes: [
      { label: "View", key: "ViewPayments" },
      { label: "Delete", key: "DeletePayment" },
    ],
  },
  {
    label: "Expenses",
    boxes: [
      { label: "Create", key: "CreateExpense" },
      { label: "View", key: "ViewExpenses" },
      { label: "Edit", key: "EditExpense" },
      { label: "Delete", key: "DeleteExpense" },
    ],
  },
  {
    label: "Accounts",
    boxes: [
      { label: "Create", key: "CreateAccount" },
      { label: "View", key: "ViewAccounts" },
      { label: "Edit", key: "EditAccount" },
      { label: "Delete", key: "DeleteAccount" },
    ],
  },
  {
    label: "Reports",
    boxes: [
      { label: "View", key: "ViewReports" },
      { label: "Export", key: "ExportReports" },
    ],
  },
  {
    label: "Company",
    boxes: [
      { label: "View Settings", key: "ViewCompanySettings" },
      { label: "Edit Settings", key: "EditCompanySettings" },
    ],
  },
  {
    label: "Other",
    boxes: [
      { label: "POS", key: "UsePOS" },
      { label: "Tax Rates", key: "ManageTaxRates" },
      { label: "Sync", key: "UseSync" },
    ],
  },
];

/** Every key the dialog offers. */
export const OFFERED_KEYS: ReadonlySet<PermissionKey> = new Set(
  PERMISSION_GROUPS.flatMap((group) => group.boxes.map((box) => box.key)),
);
