import { Navigate, NavLink, Outlet } from "react-router";
import type { PermissionKey } from "@team/permission-keys";
import { usePermissions } from "@team/permissions-context";
import { cn } from "@ui/cn";

interface SettingsLink {
  title: string;
  url: string;
  permission: PermissionKey;
  /** Shown only when the company allows several currencies. */
  needsMultiCurrency?: boolean;
}

export const SETTINGS_GROUPS: readonly { title: string; links: SettingsLink[] }[] = [
  {
    title: "General",
    links: [
      { title: "Company", url: "/settings/company", permission: "ViewCompanySettings" },
      {
        title: "Invoice Template",
        url: "/settings/invoice-template",
        permission: "ViewCompanySettings",
      },
      { title: "Tax Rates", url: "/settings/tax-rates", permission: "ManageTaxRates" },
      { title: "Branches", url: "/settings/warehouses", permission: "ManageWarehouses" },
    ],
  },
  {
    title: "Payments",
    links: [
      { title: "Payment Gateway", url: "/settings/payments", permission: "EditCompanySettings" },
      {
        title: "Exchange Rates",
        url: "/settings/exchange-rates",
        permission: "ViewCompanySettings",
        needsMultiCurrency: true,
      },
    ],
  },
  {
    title: "Team",
    links: [
      { title: "Team Members", url: "/settings/team", permission: "ViewTeamMembers" },
      { title: "Custom Roles", url: "/settings/custom-roles", permission: "ChangeTeamRole" },
    ],
  },
  {
    title: "Inventory",
    links: [
      {
        title: "Units of Measure",
        url: "/settings/units-of-measure",
        permission: "ManageUnitsOfMeasure",
      },
      { title: "Party Groups", url: "/settings/party-groups", permission: "ManagePartyGroups" },
    ],
  },
  {
    title: "Data",
    links: [
      { title: "Backups", url: "/settings/backups", permission: "ManageBackups" },
      { title: "Activity Log", url: "/settings/audit-log", permission: "ViewAuditLog" },
    ],
  },
  {
    title: "Integrations",
    links: [
      { title: "API Keys", url: "/integrations/api-keys", permission: "ManageApiKeys" },
      { title: "Webhooks", url: "/integrations/webhooks", permission: "ManageWebhooks" },
      {
        title: "Accounting Export",
        url: "/integrations/accounting-export",
        permission: "ExportReports",
      },
      { title: "Jumia", url: "/integrations/jumia", permission: "ManageStore" },
    ],
  },
];

export function visibleSettingsGroups(
  permissions: ReadonlySet<PermissionKey>,
  multiCurrencyEnabled: boolean,
) {
  return SETTINGS_GROUPS.map((group) => ({
    ...group,
    links: group.links.filter(
      (link) =>
        permissions.has(link.permission) && (!link.needsMultiCurrency || multiCurrencyEnabled),
    ),
  })).filter((group) => group.links.length > 0);
}

/**
 * "/settings" and its children: a 220-pixel column of links beside the current page; on narrow
 * windows the links sit above it in two columns.
 */
export function SettingsFrame({ multiCurrencyEnabled }: { multiCurrencyEnabled: boolean }) {
  const groups = visibleSettingsGroups(usePermissions(), multiCurrencyEnabled);
  return (
    <div className="flex flex-col gap-6 md:flex-row">
      <nav
        className="grid shrink-0 grid-cols-2 gap-x-4 md:block md:w-[220px]"
        aria-label="Settings"
      >
        <h2 className="col-span-2 mb-3 text-lg font-semibold">Settings</h2>
        {groups.map((group) => (
          <div key={group.title} className="mb-4">
            <p className="mb-1 text-xs font-medium uppercase text-muted-foreground">
              {group.title}
            </p>
            {group.links.map((link) => (
              <NavLink
                key={link.url}
                to={link.url}
                className={({ isActive }) =>
                  cn(
                    "block rounded-md px-2 py-1.5 text-sm hover:bg-muted",
                    isActive && "bg-muted font-medium text-primary",
                  )
                }
              >
                {link.title}
              </NavLink>
            ))}
          </div>
        ))}
      </nav>
      <div className="min-w-0 flex-1">
        <Outlet />
      </div>
    </div>
  );
}

/**
 * "/settings" itself: the company settings, or for a user who may not see them the first
 * settings page they may open (the settings frame alone when there is none), rather than
 * sending them back home.
 */
export function SettingsIndex({ multiCurrencyEnabled }: { multiCurrencyEnabled: boolean }) {
  const to = settingsLandingPath(usePermissions(), multiCurrencyEnabled);
  return to ? <Navigate to={to} replace /> : null;
}

export function settingsLandingPath(
  permissions: ReadonlySet<PermissionKey>,
  multiCurrencyEnabled: boolean,
): string | null {
  return visibleSettingsGroups(permissions, multiCurrencyEnabled)[0]?.links[0]?.url ?? null;
}
