import { useMemo } from "react";
import { RequirePermission } from "@app/guards/require-permission";
import { useAuthStore } from "@api/session";
import { permissionSetFor } from "@team/current-permissions";
import { PermissionsProvider } from "@team/permissions-context";

/**
 * Signed-in screens shown without the frame and without the company database ("/pos"): the
 * user's permissions and the route table's guard, nothing else.
 */
export function FullWindowLayout() {
  const companies = useAuthStore((s) => s.companies);
  const selected = useAuthStore((s) => s.selectedCompanyId);
  const permissions = useMemo(() => permissionSetFor(companies, selected), [companies, selected]);
  return (
    <PermissionsProvider permissions={permissions}>
      <RequirePermission />
    </PermissionsProvider>
  );
}
