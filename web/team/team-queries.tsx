import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { createContext, useContext, type ReactNode } from "react";
import {
  changeRole,
  createCustomRole,
  deleteCustomRole,
  inviteMember,
  listAuditLog,
  listCustomRoles,
  listTeam,
  removeMember,
  updateCustomRole,
  type AuditLogQuery,
  type CustomRoleRequest,
  type RoleRequest,
  type ServiceClient,
} from "./team-service";

// The team screens' data: request-cache keys, queries and mutations over the service calls.
// Team changes invalidate "team"; custom-role changes invalidate "custom-roles" and "team" (the
// team list shows the custom roles' names).

interface TeamContextValue {
  client: ServiceClient;
  /** The signed-in user, whose own row offers no role change or removal. */
  currentUserId: string | null;
}

const TeamContext = createContext<TeamContextValue | null>(null);

/** Gives the team screens the session's ApiClient (or a fake one in tests) and the user's id. */
export function TeamClientProvider({
  client,
  currentUserId,
  children,
}: TeamContextValue & { children: ReactNode }) {
  return <TeamContext.Provider value={{ client, currentUserId }}>{children}</TeamContext.Provider>;
}

export function useTeamContext(): TeamContextValue {
  const value = useContext(TeamContext);
  if (!value) throw new Error("TeamClientProvider is missing above the team screens");
  return value;
}

export const teamKeys = {
  team: ["team"] as const,
  customRoles: ["custom-roles"] as const,
  auditLog: (query: AuditLogQuery) => ["audit-log", query] as const,
};

export function useTeam() {
  const { client } = useTeamContext();
  return useQuery({ queryKey: teamKeys.team, queryFn: () => listTeam(client) });
}

export function useCustomRoles() {
  const { client } = useTeamContext();
  return useQuery({ queryKey: teamKeys.customRoles, queryFn: () => listCustomRoles(client) });
}

export function useAuditLog(query: AuditLogQuery) {
  const { client } = useTeamContext();
  return useQuery({
    queryKey: teamKeys.auditLog(query),
    queryFn: () => listAuditLog(client, query),
  });
}

function useTeamMutation<T>(
  run: (client: ServiceClient, input: T) => Promise<void>,
  roles = false,
) {
  const { client } = useTeamContext();
  const queries = useQueryClient();
  return useMutation({
    mutationFn: (input: T) => run(client, input),
    onSuccess: async () => {
      await queries.invalidateQueries({ queryKey: teamKeys.team });
      if (roles) await queries.invalidateQueries({ queryKey: teamKeys.customRoles });
    },
  });
}

export function useInviteMember() {
  return useTeamMutation((client, input: { phoneNumber: string; role: RoleRequest }) =>
    inviteMember(client, input.phoneNumber, input.role),
  );
}

export function useChangeRole() {
  return useTeamMutation((client, input: { userId: string; role: RoleRequest }) =>
    changeRole(client, input.userId, input.role),
  );
}

export function useRemoveMember() {
  return useTeamMutation((client, userId: string) => removeMember(client, userId));
}

/** Creates a custom role, or updates the one with `id`. */
export function useSaveCustomRole() {
  return useTeamMutation(
    (client, input: { id: string | undefined; body: CustomRoleRequest }) =>
      input.id === undefined
        ? createCustomRole(client, input.body)
        : updateCustomRole(client, input.id, input.body),
    true,
  );
}

export function useDeleteCustomRole() {
  return useTeamMutation((client, id: string) => deleteCustomRole(client, id), true);
}
