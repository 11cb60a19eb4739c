import { useEffect } from "react";
import { Navigate, Outlet, useLocation } from "react-router";
import { toast } from "sonner";
import { permissionForPath } from "@app/guards/route-permissions";
import type { PermissionKey } from "@team/permission-keys";
import { usePermissions } from "@team/permissions-context";

export const PERMISSION_DENIED_MESSAGE = "You do not have permission to access this page.";

/**
 * Route guard: without the permission, one error toast and a replacing redirect to "/". The
 * toast has a fixed id so a double mount never shows it twice. Without a `permission` the guard
 * takes the one the route permission table gives the current path.
 */
export function RequirePermission({ permission }: { permission?: PermissionKey }) {
  const { pathname } = useLocation();
  const permissions = usePermissions();
  const needed = permission ?? permissionForPath(pathname);
  const allowed = needed === undefined || permissions.has(needed);
  useEffect(() => {
    if (!allowed) toast.error(PERMISSION_DENIED_MESSAGE, { id: "permission-denied" });
  }, [allowed]);
  return allowed ? <Outlet /> : <Navigate to="/" replace />;
}
