import { PencilIcon, PlusIcon, Trash2Icon } from "lucide-react";
import { useState } from "react";
import { Badge } from "@ui/badge";
import { Button } from "@ui/button";
import { Card, CardContent } from "@ui/card";
import { confirm } from "@ui/confirm-dialog";
import { DataTable, type Column } from "@ui/data-table";
import { notify } from "@ui/toaster";
import { RoleDialog } from "./role-dialog";
import { useCustomRoles, useDeleteCustomRole } from "./team-queries";
import { TEAM_FAILURES, type CustomRole } from "./team-service";

/** "/settings/custom-roles": the company's custom roles with their keys. */
export function CustomRolesPage() {
  const roles = useCustomRoles();
  const remove = useDeleteCustomRole();
  const [editing, setEditing] = useState<{ role: CustomRole | null } | null>(null);

  const onDelete = async (role: CustomRole) => {
    const yes = await confirm({
      title: "Delete custom role?",
      description: `This will permanently delete the "${role.name}" role. It cannot be deleted if assigned to active team members.`,
      confirmText: "Delete",
      cancelText: "Cancel",
      destructive: true,
    });
    if (!yes) return;
    remove.mutate(role.id, {
      onSuccess: () => notify.success("Custom role deleted"),
      onError: (error) => notify.error(error.message || TEAM_FAILURES.deleteRole),
    });
  };

  const columns: Column<CustomRole>[] = [
    { key: "name", header: "Name", cell: (r) => <span className="font-medium">{r.name}</span> },
    { key: "description", header: "Description", cell: (r) => r.description || "-" },
    {
      key: "permissions",
      header: "Permissions",
      cell: (r) => <Badge variant="secondary">{`${r.permissions.length} permissions`}</Badge>,
    },
    {
      key: "actions",
      header: "Actions",
      align: "right",
      cell: (r) => (
        <div className="flex justify-end gap-1">
          <Button
            variant="ghost"
            size="icon"
            aria-label={`Edit ${r.name}`}
            onClick={() => setEditing({ role: r })}
          >
            <PencilIcon />
          </Button>
          <Button
            variant="ghost"
            size="icon"
            aria-label={`Delete ${r.name}`}
            onClick={() => void onDelete(r)}
          >
            <Trash2Icon className="text-destructive" />
          </Button>
        </div>
      ),
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <div className="flex items-center justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold">Custom Roles</h1>
          <p className="text-sm text-muted-foreground">
            Create roles with specific permissions for team members
          </p>
        </div>
        <Button onClick={() => setEditing({ role: null })}>
          <PlusIcon />
          Create Role
        </Button>
      </div>
      <Card>
        <CardContent className="p-0">
          <DataTable
            columns={columns}
            rows={roles.data}
            rowKey={(r) => r.id}
            isLoading={roles.isPending}
            error={roles.isError ? roles.error.message : null}
            onRetry={() => void roles.refetch()}
            empty="No custom roles defined yet. Create one to assign granular permissions."
          />
        </CardContent>
      </Card>
      <RoleDialog
        open={editing !== null}
        role={editing?.role ?? null}
        onOpenChange={(open) => !open && setEditing(null)}
      />
    </div>
  );
}
