import type { PermissionKey } from "@team/permission-keys";

/**
 * The permission each signed-in path needs, by path prefix: a prefix covers the path itself and
 * everything below it. Paths missing here need no permission beyond being signed in. The route
 * guard reads this table, so a screen registered later is guarded by adding its row here.
 */
export const ROUTE_PERMISSIONS: Readonly<Record<string, PermissionKey>> = {
  // Full-window counter screen: the sidebar's entry needs this right, so the address does too.
  "/pos": "UsePOS",
  "/invoices": "ViewInvoices",
  "/purchases": "ViewInvoices",
  "/estimates": "ViewInvoices",
  "/sale-orders": "ViewInvoices",
  "/purchase-orders": "ViewInvoices",
  "/delivery-challans": "ViewInvoices",
  "/credit-notes": "ViewInvoices",
  "/recurring-invoices": "ManageRecurringInvoices",
  "/payments": "ViewPayments",
  "/expenses": "ViewExpenses",
  "/expense-categories": "ViewExpenses",
  "/analytics": "ViewReports",
  "/reports": "ViewReports",
  "/accounts": "ViewAccounts",
  "/tax/withholding": "ManageWithholdingTax",
  "/tax/gra": "ManageGraIntegration",
  "/payroll/employees": "ManageEmployees",
  "/payroll/runs": "ManagePayroll",
  "/payroll/payslips": "ManagePayroll",
  "/payroll/ssnit-report": "ManagePayroll",
  "/payroll/paye-report": "ManagePayroll",
  "/integrations/api-keys": "ManageApiKeys",
  "/integrations/webhooks": "ManageWebhooks",
  "/integrations/accounting-export": "ExportReports",
  "/integrations/jumia": "ManageStore",
  "/store": "ManageStore",
  "/marketing": "ManageCampaigns",
  "/parties": "ViewParties",
  "/items": "ViewItems",
  "/settings/company": "ViewCompanySettings",
  "/settings/invoice-template": "ViewCompanySettings",
  "/settings/payments": "ViewCompanySettings",
  "/settings/exchange-rates": "ViewCompanySettings",
  "/settings/tax-rates": "ManageTaxRates",
  "/settings/team": "ViewTeamMembers",
  "/settings/custom-roles": "ChangeTeamRole",
  "/settings/party-groups": "ManagePartyGroups",
  "/settings/units-of-measure": "ManageUnitsOfMeasure",
  "/settings/warehouses": "ManageWarehouses",
  "/settings/backups": "ManageBackups",
  "/settings/audit-log": "ViewAuditLog",
  "/stock-transfers": "ManageStockTransfers",
  "/communication/reminders": "ManageReminderSchedules",
  "/communication/bulk-sms": "SendBulkSms",
  "/communication/sms-logs": "ViewSmsLogs",
  "/pharmacy/prescriptions": "ViewPrescriptions",
  "/pharmacy/insurance-claims": "ViewInsuranceClaims",
  "/pharmacy/controlled-substances": "ViewControlledSubstanceLog",
  "/pharmacy/expiry-alerts": "ViewPrescriptions",
};

/** The permission the path needs: the row of its longest matching prefix, if any. */
export function permissionForPath(pathname: string): PermissionKey | undefined {
  let best: string | undefined;
  for (const prefix of Object.keys(ROUTE_PERMISSIONS)) {
    const matches = pathname === prefix || pathname.startsWith(`${prefix}/`);
    if (matches && (best === undefined || prefix.length > best.length)) best = prefix;
  }
  return best === undefined ? undefined : ROUTE_PERMISSIONS[best];
}
