/*
 * Holds the SQL for a company's members, its custom roles and its activity count, each statement
 * limited to the company in $1. A member who leaves is switched off, not deleted, so the same row
 * can be revived later and may still point at a custom role.
 */
#pragma once

// The team's statements: members with their users, custom roles, and the activity count. Same
// dialect rules as queries.h.

namespace lumeno::storage::queries {

// Members without a custom role are kept by the LEFT JOIN, with a NULL role name. Inactive members
// are listed too, and owners come first.
inline constexpr const char kListTeam[] =
    "SELECT m.user_id, u.full_name, u.phone_number, m.role, m.custom_role_id, r.name, "
    "m.joined_at, m.is_active FROM company_members m JOIN users u ON u.id = m.user_id "
    "LEFT JOIN custom_roles r ON r.id = m.custom_role_id WHERE m.company_id = $1 "
    "ORDER BY CASE WHEN m.role = 'Owner' THEN 0 ELSE 1 END, m.joined_at, u.full_name, m.user_id";
// No row means the user was never added; 0 means a former member, whose row can be revived.
inline constexpr const char kFindMemberState[] =
    "SELECT is_active FROM company_members WHERE company_id = $1 AND user_id = $2";
inline constexpr const char kRejoinMember[] =
    "UPDATE company_members SET role = $3, custom_role_id = $4, is_active = 1, joined_at = $5 "
    "WHERE company_id = $1 AND user_id = $2";
inline constexpr const char kChangeMemberRole[] =
    "UPDATE company_members SET role = $3, custom_role_id = $4 "
    "WHERE company_id = $1 AND user_id = $2 AND is_active = 1";
// Removing someone already inactive changes no row, so the count shows whether anything happened.
inline constexpr const char kDeactivateMember[] =
    "UPDATE company_members SET is_active = 0 "
    "WHERE company_id = $1 AND user_id = $2 AND is_active = 1";

#define LUMENO_CUSTOM_ROLE_COLUMNS "id, company_id, name, description, permissions, created_at"
inline constexpr const char kListCustomRoles[] =
    "SELECT " LUMENO_CUSTOM_ROLE_COLUMNS
    " FROM custom_roles WHERE company_id = $1 ORDER BY name, id";
inline constexpr const char kFindCustomRole[] =
    "SELECT " LUMENO_CUSTOM_ROLE_COLUMNS " FROM custom_roles WHERE company_id = $1 AND id = $2";
#undef LUMENO_CUSTOM_ROLE_COLUMNS
inline constexpr const char kUpdateCustomRole[] =
    "UPDATE custom_roles SET name = $3, description = $4, permissions = $5, updated_at = $6 "
    "WHERE company_id = $1 AND id = $2";
inline constexpr const char kCountActiveHolders[] =
    "SELECT COUNT(*) FROM company_members WHERE company_id = $1 AND custom_role_id = $2 "
    "AND is_active = 1";
// Clears the role only from inactive members; active holders keep theirs and are counted by the
// statement above.
inline constexpr const char kUnlinkRemovedHolders[] =
    "UPDATE company_members SET custom_role_id = NULL WHERE company_id = $1 "
    "AND custom_role_id = $2 AND is_active = 0";
inline constexpr const char kDeleteCustomRole[] =
    "DELETE FROM custom_roles WHERE company_id = $1 AND id = $2";

// The range is half-open: an entry at $2 counts, one at $3 does not, so adjoining periods never
// count an entry twice.
inline constexpr const char kCountActivity[] =
    "SELECT COUNT(*) FROM activity_log WHERE company_id = $1 AND created_at >= $2 "
    "AND created_at < $3";

}  // namespace lumeno::storage::queries
