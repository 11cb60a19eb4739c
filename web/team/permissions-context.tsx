import { createContext, useContext, type ReactNode } from "react";
import { WritePermissionsContext } from "@data/write-permissions";
import type { PermissionKey } from "@team/permission-keys";

const PermissionsContext = createContext<ReadonlySet<PermissionKey>>(new Set());

/**
 * Makes the current user's permission set available to guards, navigation and actions, and to the
 * data layer's check of local writes.
 */
export function PermissionsProvider({
  permissions,
  children,
}: {
  permissions: ReadonlySet<PermissionKey>;
  children: ReactNode;
}) {
  return (
    <PermissionsContext.Provider value={permissions}>
      <WritePermissionsContext.Provider value={permissions}>
        {children}
      </WritePermissionsContext.Provider>
    </PermissionsContext.Provider>
  );
}

export function usePermissions(): ReadonlySet<PermissionKey> {
  return useContext(PermissionsContext);
}

export function useHasPermission(permission: PermissionKey): boolean {
  return usePermissions().has(permission);
}
