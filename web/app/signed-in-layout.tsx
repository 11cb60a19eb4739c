import { useEffect, useMemo } from "react";
import { Outlet } from "react-router";
import { AccountMenu } from "@account/account-menu";
import { useCompanySettings } from "@account/company-settings";
import { Frame } from "@app/frame/frame";
import { startOnlineMonitor, useAuthStore, useOnlineStore } from "@api/session";
import { DatabaseGate } from "@db/database-gate";
import { syncEngine } from "@sync/engine-instance";
import { OfflineBanner } from "@sync/offline-banner";
import { StartupDataGate } from "@sync/startup-data-gate";
import { SyncEngineContext } from "@sync/sync-engine-context";
import { SyncIndicator } from "@sync/sync-indicator";
import { permissionSetFor } from "@team/current-permissions";
import { PermissionsProvider } from "@team/permissions-context";

/** The frame's first layer: online monitor and first download, then the frame itself. */
function StartedFrame() {
  const online = useOnlineStore((s) => s.isOnline);
  const { data: settings } = useCompanySettings();
  const companies = useAuthStore((s) => s.companies);
  const selected = useAuthStore((s) => s.selectedCompanyId);
  const permissions = useMemo(() => permissionSetFor(companies, selected), [companies, selected]);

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
            sidebarFooter={
              <>
                <SyncIndicator online={online} onSyncNow={() => syncEngine.runCycle()} />
                <AccountMenu />
              </>
            }
            banners={<OfflineBanner online={online} />}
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
