import { PlusIcon, Trash2Icon } from "lucide-react";
import { useState } from "react";
import { Badge, type BadgeVariant } from "@ui/badge";
import { Button } from "@ui/button";
import { Card, CardContent } from "@ui/card";
import { confirm } from "@ui/confirm-dialog";
import { DataTable, type Column } from "@ui/data-table";
import { Select, type SelectOption } from "@ui/select";
import { notify } from "@ui/toaster";
import { usePermissions } from "@team/permissions-context";
import { InviteDialog } from "./invite-dialog";
import {
  useChangeRole,
  useCustomRoles,
  useRemoveMember,
  useTeam,
  useTeamContext,
} from "./team-queries";
import { TEAM_FAILURES, type CustomRole, type RoleRequest, type TeamMember } from "./team-service";

const CUSTOM_PREFIX = "Custom:";

/** The role selector's value of a member: the built-in role, or "Custom:" and the role's id. */
export function roleChoiceOf(member: TeamMember): string {
  return member.role === "Custom" ? `${CUSTOM_PREFIX}${member.customRoleId ?? ""}` : member.role;
}

/** What the role-change call sends for a selector value. */
export function roleRequestOf(choice: string): RoleRequest {
  if (choice.startsWith(CUSTOM_PREFIX)) {
    return { role: "Custom", customRoleId: choice.slice(CUSTOM_PREFIX.length) };
  }
  return { role: choice as RoleRequest["role"] };
}

function roleOptions(customRoles: readonly CustomRole[]): SelectOption[] {
  return [
    { value: "Admin", label: "Admin" },
    { value: "Manager", label: "Manager" },
    { value: "Salesperson", label: "Salesperson" },
    ...customRoles.map((r) => ({ value: `${CUSTOM_PREFIX}${r.id}`, label: r.name })),
  ];
}

const ROLE_BADGE: Readonly<Record<string, BadgeVariant>> = { Owner: "default", Admin: "secondary" };

function RoleBadge({ member }: { member: TeamMember }) {
  const label = member.role === "Custom" ? (member.customRoleName ?? "Custom") : member.role;
  return <Badge variant={ROLE_BADGE[member.role] ?? "outline"}>{label}</Badge>;
}

/** "/settings/team": the company's members, their roles, invitations and removal. */
export function TeamPage() {
  const permissions = usePermissions();
  const { currentUserId } = useTeamContext();
  const team = useTeam();
  const canChange = permissions.has("ChangeTeamRole");
  const canRemove = permissions.has("RemoveTeamMember");
  const customRoles = useCustomRoles();
  const changeRole = useChangeRole();
  const removeMember = useRemoveMember();
  const [inviting, setInviting] = useState(false);

  // The owner's row and the user's own row are never changed from here.
  const actionable = (member: TeamMember) =>
    member.role !== "Owner" && member.userId !== currentUserId;

  const onRoleChange = (member: TeamMember, choice: string) => {
    if (choice === roleChoiceOf(member)) return;
    changeRole.mutate(
      { userId: member.userId, role: roleRequestOf(choice) },
      {
        onSuccess: () => notify.success("Role updated"),
        onError: (error) => notify.error(error.message || TEAM_FAILURES.changeRole),
      },
    );
  };

  const onRemove = async (member: TeamMember) => {
    const yes = await confirm({
      title: "Remove team member?",
      description: `${member.fullName} will no longer have access to this business.`,
      confirmText: "Remove",
      cancelText: "Cancel",
      destructive: true,
    });
    if (!yes) return;
    removeMember.mutate(member.userId, {
      onSuccess: () => notify.success("Team member removed"),
      onError: (error) => notify.error(error.message || TEAM_FAILURES.remove),
    });
  };

  const options = roleOptions(customRoles.data ?? []);
  const columns: Column<TeamMember>[] = [
    // Someone invited who has not given a name yet shows "-".
    { key: "name", header: "Name", cell: (m) => m.fullName || "-" },
    { key: "phone", header: "Phone", cell: (m) => m.phoneNumber },
    {
      key: "role",
      header: "Role",
      cell: (m) =>
        canChange && actionable(m) ? (
          <Select
            aria-label={`Role of ${m.fullName || m.phoneNumber}`}
            className="w-44"
            value={roleChoiceOf(m)}
            onValueChange={(choice) => onRoleChange(m, choice)}
            options={options}
          />
        ) : (
          <RoleBadge member={m} />
        ),
    },
    { key: "joined", header: "Joined", cell: (m) => new Date(m.joinedAt).toLocaleDateString() },
    {
      key: "status",
      header: "Status",
      cell: (m) =>
        m.isActive ? (
          <Badge variant="success">Active</Badge>
        ) : (
          <Badge variant="secondary">Inactive</Badge>
        ),
    },
  ];
  if (canChange || canRemove) {
    columns.push({
      key: "actions",
      header: "Actions",
      align: "right",
      cell: (m) =>
        canRemove && actionable(m) ? (
          <Button
            variant="ghost"
            size="icon"
            aria-label={`Remove ${m.fullName || m.phoneNumber}`}
            onClick={() => void onRemove(m)}
          >
            <Trash2Icon className="text-destructive" />
          </Button>
        ) : null,
    });
  }

  return (
    <div className="flex flex-col gap-4">
      <div className="flex items-center justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold">Team Members</h1>
          <p className="text-sm text-muted-foreground">Manage your team and their roles</p>
        </div>
        {permissions.has("InviteTeamMember") && (
          <Button onClick={() => setInviting(true)}>
            <PlusIcon />
            Invite Member
          </Button>
        )}
      </div>
      <Card>
        <CardContent className="p-0">
          <DataTable
            columns={columns}
            rows={team.data}
            rowKey={(m) => m.userId}
            isLoading={team.isPending}
            error={team.isError ? team.error.message : null}
            onRetry={() => void team.refetch()}
            empty="No team members found."
          />
        </CardContent>
      </Card>
      <InviteDialog open={inviting} onOpenChange={setInviting} />
    </div>
  );
}
