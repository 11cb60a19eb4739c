import { useEffect, useMemo } from "react";
import { Outlet } from "react-router";
import { AccountMenu } from "@account/account-menu";
import { useCompanySettings } from "@account/company-settings";
import { Frame } from "@app/frame/frame";
import { useLowStockBadge } from "@app/frame/low-stock-count";
import { apiClient, startOnlineMonitor, useAuthStore, useOnlineStore } from "@api/session";
import { DatabaseGate } from "@db/database-gate";
import { DesktopMenuHandlers } from "@desktop/desktop-menu-handlers";
import { isDesktop } from "@desktop/is-desktop";
import { UpdateBanner } from "@desktop/update-banner";
import { syncEngine } from "@sync/engine-instance";
import { OfflineBanner } from "@sync/offline-banner";
import { StartupDataGate } from "@sync/startup-data-gate";
import { SyncEngineContext } from "@data/sync-engine-context";
import { SyncIndicator } from "@sync/sync-indicator";
import { permissionSetFor } from "@team/current-permissions";
import { useRefreshCustomPermissions } from "@team/my-permissions";
import { PermissionsProvider } from "@team/permissions-context";
import { notify } from "@ui/toaster";

/** The frame's first layer: online monitor and first download, then the frame itself. */
function StartedFrame() {
  const online = useOnlineStore((s) => s.isOnline);
  const { data: settings } = useCompanySettings();
  const companies = useAuthStore((s) => s.companies);
  const selected = useAuthStore((s) => s.selectedCompanyId);
  const permissions = useMemo(() => permissionSetFor(companies, selected), [companies, selected]);
  const badges = useLowStockBadge(permissions.has("ViewItems"));
  const setCompanyPermissions = useAuthStore((s) => s.setCompanyPermissions);
  // The sidebar is shown from here: a custom role's keys are read again while it is.
  useRefreshCustomPermissions({
    client: apiClient,
    companyId: selected,
    role: companies.find((c) => c.id === selected)?.role,
    setCompanyPermissions,
  });

  useEffect(() => {
    const stopMonitor = startOnlineMonitor();
    void syncEngine.initialSync();
    return stopMonitor;
  }, []);

  return (
    <SyncEngineContext.Provider value={syncEngine}>
      <PermissionsProvider permissions={permissions}>
        <StartupDataGate>
          <Frame
            permissions={permissions}
            businessType={settings?.businessType}
            badges={badges}
            sidebarFooter={
              <>
                <SyncIndicator
                  online={online}
                  onSyncNow={() => syncEngine.runCycle()}
                  onTryAgain={() => syncEngine.restart()}
                  refused={syncEngine}
                />
                <AccountMenu />
              </>
            }
            banners={
              <>
                {isDesktop && <UpdateBanner notify={notify} />}
                <OfflineBanner online={online} />
              </>
            }
            extras={isDesktop && <DesktopMenuHandlers notify={notify} />}
          />
        </StartupDataGate>
      </PermissionsProvider>
    </SyncEngineContext.Provider>
  );
}

/** Everything a signed-in screen sits in: the company's database, the first sync, the frame. */
export function SignedInLayout() {
  const companyId = useAuthStore((s) => s.selectedCompanyId);
  if (!companyId) return <Outlet />;
  return (
    <DatabaseGate companyId={companyId}>
      <StartedFrame />
    </DatabaseGate>
  );
}
