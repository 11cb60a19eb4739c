import { useQuery } from "@tanstack/react-query";
import { useEffect } from "react";
import { getMyPermissions, type ServiceClient } from "./team-service";

/** How long a company's custom keys are kept before the next read. */
export const MY_PERMISSIONS_CACHE_MS = 60_000;

export const myPermissionsKey = (companyId: string) => ["my-permissions", companyId] as const;

interface RefreshOptions {
  client: ServiceClient;
  companyId: string | null;
  /** The user's role in that company. */
  role: string | undefined;
  setCompanyPermissions: (companyId: string, permissions: string[]) => void;
}

/**
 * Keeps a custom role's keys current: while the selected company's role is "Custom", reads
 * "/team/my-permissions" (at most once a minute per company) and stores the answer in the
 * membership. A failed read leaves the stored keys as they were.
 */
export function useRefreshCustomPermissions({
  client,
  companyId,
  role,
  setCompanyPermissions,
}: RefreshOptions): void {
  const enabled = companyId !== null && role === "Custom";
  const { data } = useQuery({
    queryKey: myPermissionsKey(companyId ?? ""),
    queryFn: () => getMyPermissions(client),
    enabled,
    staleTime: MY_PERMISSIONS_CACHE_MS,
    gcTime: MY_PERMISSIONS_CACHE_MS,
    retry: false,
  });
  useEffect(() => {
    if (enabled && data) setCompanyPermissions(companyId, data);
  }, [enabled, data, companyId, setCompanyPermissions]);
}
