import {
  BUILT_IN_ROLE_SETS,
  isPermissionKey,
  type BuiltInRole,
  type PermissionKey,
} from "@team/permission-keys";

/** What the permission rules need of a company membership. */
export interface MembershipLike {
  id: string;
  role: string;
  permissions?: readonly string[] | null | undefined;
}

function isBuiltInRole(role: string): role is BuiltInRole {
  return Object.hasOwn(BUILT_IN_ROLE_SETS, role);
}

/**
 * The current user's permission set in the selected company: a custom role's own list (only real
 * keys), otherwise the built-in set of the role; nothing without a membership or for an unknown
 * role.
 */
export function permissionSetFor(
  companies: readonly MembershipLike[],
  selectedCompanyId: string | null | undefined,
): ReadonlySet<PermissionKey> {
  const membership = companies.find((company) => company.id === selectedCompanyId);
  if (!membership) return new Set();
  if (membership.role === "Custom" && membership.permissions) {
    return new Set(membership.permissions.filter(isPermissionKey));
  }
  if (!isBuiltInRole(membership.role)) return new Set();
  return new Set(BUILT_IN_ROLE_SETS[membership.role]);
}
