import { createContext, useContext, type ReactNode } from "react";
import type { PermissionKey } from "@team/permission-keys";

const PermissionsContext = createContext<ReadonlySet<PermissionKey>>(new Set());

/** Makes the current user's permission set available to guards, navigation and actions. */
export function PermissionsProvider({
  permissions,
  children,
}: {
  permissions: ReadonlySet<PermissionKey>;
  children: ReactNode;
}) {
  return <PermissionsContext.Provider value={permissions}>{children}</PermissionsContext.Provider>;
}

export function usePermissions(): ReadonlySet<PermissionKey> {
  return useContext(PermissionsContext);
}

export function useHasPermission(permission: PermissionKey): boolean {
  return usePermissions().has(permission);
}
