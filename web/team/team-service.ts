import { z } from "zod";
import { envelopeData, type ApiEnvelope } from "@api/envelope";
import { isPermissionKey, type PermissionKey } from "@team/permission-keys";

// The service's team, custom-role and activity-log calls. Every answer is checked against its
// schema; a failure becomes an Error whose text is the service's first error message, or the
// call's own fallback text.

/** The part of the session's ApiClient these calls use. */
export interface ServiceClient {
  get(path: string): Promise<ApiEnvelope>;
  post(path: string, body: unknown): Promise<ApiEnvelope>;
  put(path: string, body: unknown): Promise<ApiEnvelope>;
  delete(path: string): Promise<ApiEnvelope>;
}

export const TEAM_FAILURES = {
  team: "Failed to fetch team",
  invite: "Failed to invite member",
  changeRole: "Failed to change role",
  remove: "Failed to remove member",
  myPermissions: "Failed to fetch permissions",
  customRoles: "Failed to fetch custom roles",
  createRole: "Failed to create custom role",
  updateRole: "Failed to update custom role",
  deleteRole: "Failed to delete custom role",
  auditLog: "Failed to fetch audit log",
} as const;

export const MEMBER_ROLES = ["Owner", "Admin", "Manager", "Salesperson", "Custom"] as const;
export type MemberRole = (typeof MEMBER_ROLES)[number];
/** The roles a member can be given. */
export type AssignableRole = Exclude<MemberRole, "Owner">;

export const teamMemberSchema = z.object({
  userId: z.string(),
  fullName: z.string(),
  phoneNumber: z.string(),
  role: z.enum(MEMBER_ROLES),
  customRoleId: z.string().nullish(),
  customRoleName: z.string().nullish(),
  joinedAt: z.string(),
  isActive: z.boolean(),
});
export type TeamMember = z.infer<typeof teamMemberSchema>;

export const customRoleSchema = z.object({
  id: z.string(),
  name: z.string(),
  description: z.string().nullish(),
  permissions: z.array(z.string()),
});
export type CustomRole = z.infer<typeof customRoleSchema>;

export const activityEntrySchema = z.object({
  id: z.string(),
  createdAt: z.string(),
  actorName: z.string(),
  action: z.string(),
  details: z.string().nullish(),
});
export type ActivityEntry = z.infer<typeof activityEntrySchema>;

/** A role as the invite and role-change calls send it: `customRoleId` only with "Custom". */
export interface RoleRequest {
  role: AssignableRole;
  customRoleId?: string;
}

export interface CustomRoleRequest {
  name: string;
  description?: string;
  permissions: string[];
}

const memberPath = (userId: string) => `/team/${encodeURIComponent(userId)}`;
const rolePath = (id: string) => `/custom-roles/${encodeURIComponent(id)}`;

export async function listTeam(client: ServiceClient): Promise<TeamMember[]> {
  return envelopeData(await client.get("/team"), z.array(teamMemberSchema), TEAM_FAILURES.team);
}

export async function inviteMember(
  client: ServiceClient,
  phoneNumber: string,
  role: RoleRequest,
): Promise<void> {
  envelopeData(
    await client.post("/team/invite", { phoneNumber, ...role }),
    z.unknown(),
    TEAM_FAILURES.invite,
  );
}

export async function changeRole(
  client: ServiceClient,
  userId: string,
  role: RoleRequest,
): Promise<void> {
  envelopeData(
    await client.put(`${memberPath(userId)}/role`, role),
    z.unknown(),
    TEAM_FAILURES.changeRole,
  );
}

export async function removeMember(client: ServiceClient, userId: string): Promise<void> {
  envelopeData(await client.delete(memberPath(userId)), z.unknown(), TEAM_FAILURES.remove);
}

/** The caller's keys in the selected company. */
export async function getMyPermissions(client: ServiceClient): Promise<string[]> {
  return envelopeData(
    await client.get("/team/my-permissions"),
    z.array(z.string()),
    TEAM_FAILURES.myPermissions,
  );
}

export async function listCustomRoles(client: ServiceClient): Promise<CustomRole[]> {
  return envelopeData(
    await client.get("/custom-roles"),
    z.array(customRoleSchema),
    TEAM_FAILURES.customRoles,
  );
}

export async function createCustomRole(
  client: ServiceClient,
  body: CustomRoleRequest,
): Promise<void> {
  envelopeData(await client.post("/custom-roles", body), z.unknown(), TEAM_FAILURES.createRole);
}

export async function updateCustomRole(
  client: ServiceClient,
  id: string,
  body: CustomRoleRequest,
): Promise<void> {
  envelopeData(await client.put(rolePath(id), body), z.unknown(), TEAM_FAILURES.updateRole);
}

export async function deleteCustomRole(client: ServiceClient, id: string): Promise<void> {
  envelopeData(await client.delete(rolePath(id)), z.unknown(), TEAM_FAILURES.deleteRole);
}

export interface AuditLogQuery {
  fromDate: string;
  toDate: string;
  pageSize: number;
  page?: number;
}

export async function listAuditLog(
  client: ServiceClient,
  query: AuditLogQuery,
): Promise<ActivityEntry[]> {
  const params = new URLSearchParams({
    fromDate: query.fromDate,
    toDate: query.toDate,
    pageSize: String(query.pageSize),
  });
  if (query.page !== undefined) params.set("page", String(query.page));
  return envelopeData(
    await client.get(`/team/audit-log?${params.toString()}`),
    z.array(activityEntrySchema),
    TEAM_FAILURES.auditLog,
  );
}

/** An action name in joined capitalised words as separate words: "TeamMemberInvited". */
export function actionLabel(action: string): string {
  return action.replace(/([A-Z])/g, " $1").trim();
}

/**
 * The keys a custom role is saved with: the ticked boxes, plus, when editing, the keys the role
 * already holds that the dialog does not offer, so that saving never takes those rights away.
 */
export function keysToSave(
  ticked: readonly PermissionKey[],
  offered: ReadonlySet<string>,
  existing: readonly string[] | undefined,
): string[] {
  const kept = (existing ?? []).filter((key) => !offered.has(key) && isPermissionKey(key));
  return [...new Set([...ticked, ...kept])];
}
