import { useEffect } from "react";
import { Navigate, Outlet } from "react-router";
import { toast } from "sonner";
import type { PermissionKey } from "@team/permission-keys";
import { useHasPermission } from "@team/permissions-context";

export const PERMISSION_DENIED_MESSAGE = "You do not have permission to access this page.";

/**
 * Route guard: without the permission, one error toast and a replacing redirect to "/". The
 * toast has a fixed id so a double mount never shows it twice.
 */
export function RequirePermission({ permission }: { permission: PermissionKey }) {
  const allowed = useHasPermission(permission);
  useEffect(() => {
    if (!allowed) toast.error(PERMISSION_DENIED_MESSAGE, { id: "permission-denied" });
  }, [allowed]);
  return allowed ? <Outlet /> : <Navigate to="/" replace />;
}
