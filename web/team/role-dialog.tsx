import { useState, type FormEvent } from "react";
import { Button } from "@ui/button";
import { Checkbox } from "@ui/checkbox";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@ui/dialog";
import { Input, Label } from "@ui/input";
import { Textarea } from "@ui/textarea";
import { notify } from "@ui/toaster";
import type { PermissionKey } from "@team/permission-keys";
import { OFFERED_KEYS, PERMISSION_GROUPS } from "./permission-groups";
import { useSaveCustomRole } from "./team-queries";
import { keysToSave, type CustomRole, type CustomRoleRequest } from "./team-service";

/** "Create Custom Role" (no `role`) or "Edit Custom Role": a name, a description and the keys. */
export function RoleDialog({
  open,
  role,
  onOpenChange,
}: {
  open: boolean;
  role: CustomRole | null;
  onOpenChange: (open: boolean) => void;
}) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        {/* Mounted at each opening: the fields start from the role edited, or empty. */}
        {open && <RoleForm role={role} onClose={() => onOpenChange(false)} />}
      </DialogContent>
    </Dialog>
  );
}

function offeredKeysOf(role: CustomRole | null): ReadonlySet<PermissionKey> {
  return new Set(
    (role?.permissions ?? []).filter((key): key is PermissionKey =>
      OFFERED_KEYS.has(key as PermissionKey),
    ),
  );
}

function RoleForm({ role, onClose }: { role: CustomRole | null; onClose: () => void }) {
  const [name, setName] = useState(role?.name ?? "");
  const [description, setDescription] = useState(role?.description ?? "");
  const [ticked, setTicked] = useState(() => offeredKeysOf(role));
  const save = useSaveCustomRole();

  const toggle = (key: PermissionKey, on: boolean) =>
    setTicked((current) => {
      const next = new Set(current);
      if (on) next.add(key);
      else next.delete(key);
      return next;
    });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const trimmed = name.trim();
    if (!trimmed) return;
    if (ticked.size === 0) {
      notify.error("Select at least one permission");
      return;
    }
    const body: CustomRoleRequest = {
      name: trimmed,
      permissions: keysToSave([...ticked], OFFERED_KEYS, role?.permissions),
    };
    const text = description.trim();
    if (text) body.description = text;
    save.mutate(
      { id: role?.id, body },
      {
        onSuccess: () => {
          notify.success(role ? "Custom role updated" : "Custom role created");
          onClose();
        },
        onError: (error) => notify.error(error.message || "Failed to save custom role"),
      },
    );
  };

  return (
    <form onSubmit={submit} className="flex flex-col gap-4">
      <DialogHeader>
        <DialogTitle>{role ? "Edit Custom Role" : "Create Custom Role"}</DialogTitle>
        <DialogDescription>
          Define a role with specific permissions for team members.
        </DialogDescription>
      </DialogHeader>
      <div className="flex flex-col gap-2">
        <Label htmlFor="role-name">Role Name</Label>
        <Input
          id="role-name"
          placeholder="e.g. Cashier, Warehouse Manager"
          required
          value={name}
          onChange={(event) => setName(event.target.value)}
        />
      </div>
      <div className="flex flex-col gap-2">
        <Label htmlFor="role-description">Description (optional)</Label>
        <Textarea
          id="role-description"
          placeholder="Brief description of this role"
          value={description}
          onChange={(event) => setDescription(event.target.value)}
        />
      </div>
      <fieldset className="flex flex-col gap-2">
        <legend className="mb-2 text-sm font-medium">Permissions</legend>
        <div className="grid grid-cols-2 gap-4">
          {PERMISSION_GROUPS.map((group) => (
            <div key={group.label} className="flex flex-col gap-1.5">
              <p className="text-sm font-semibold">{group.label}</p>
              {group.boxes.map((box) => {
                const id = `perm-${box.key}`;
                return (
                  <div key={box.key} className="flex items-center gap-2">
                    <Checkbox
                      id={id}
                      checked={ticked.has(box.key)}
                      onCheckedChange={(state) => toggle(box.key, state === true)}
                    />
                    <Label htmlFor={id} className="font-normal">
                      {box.label}
                    </Label>
                  </div>
                );
              })}
            </div>
          ))}
        </div>
      </fieldset>
      <DialogFooter>
        <Button type="button" variant="outline" onClick={onClose}>
          Cancel
        </Button>
        <Button type="submit" disabled={save.isPending}>
          {save.isPending ? "Saving..." : role ? "Update Role" : "Create Role"}
        </Button>
      </DialogFooter>
    </form>
  );
}
