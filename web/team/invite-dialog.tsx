import { useState, type FormEvent } from "react";
import { Button } from "@ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@ui/dialog";
import { Input, Label } from "@ui/input";
import { Select, type SelectOption } from "@ui/select";
import { notify } from "@ui/toaster";
import { useCustomRoles, useInviteMember } from "./team-queries";
import { TEAM_FAILURES, type AssignableRole, type RoleRequest } from "./team-service";

const ROLE_OPTIONS: readonly SelectOption<AssignableRole>[] = [
  { value: "Admin", label: "Admin" },
  { value: "Manager", label: "Manager" },
  { value: "Salesperson", label: "Salesperson" },
  { value: "Custom", label: "Custom" },
];

const NO_ROLES = "none";

/** "Invite Team Member": a phone number and a role, sent to POST "/team/invite". */
export function InviteDialog({
  open,
  onOpenChange,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const [phone, setPhone] = useState("");
  const [role, setRole] = useState<AssignableRole>("Salesperson");
  const [customRoleId, setCustomRoleId] = useState<string | undefined>(undefined);
  const customRoles = useCustomRoles();
  const invite = useInviteMember();

  const customOptions: SelectOption[] =
    customRoles.data && customRoles.data.length > 0
      ? customRoles.data.map((r) => ({ value: r.id, label: r.name }))
      : [{ value: NO_ROLES, label: "No custom roles defined", disabled: true }];

  const chooseRole = (next: AssignableRole) => {
    setRole(next);
    if (next !== "Custom") setCustomRoleId(undefined);
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const phoneNumber = phone.trim();
    if (!phoneNumber) return;
    if (role === "Custom" && !customRoleId) {
      notify.error("Please select a custom role");
      return;
    }
    const request: RoleRequest =
      role === "Custom" && customRoleId ? { role, customRoleId } : { role };
    invite.mutate(
      { phoneNumber, role: request },
      {
        onSuccess: () => {
          notify.success("Team member invited successfully");
          setPhone("");
          setRole("Salesperson");
          setCustomRoleId(undefined);
          onOpenChange(false);
        },
        onError: (error) => notify.error(error.message || TEAM_FAILURES.invite),
      },
    );
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <form onSubmit={submit} className="flex flex-col gap-4">
          <DialogHeader>
            <DialogTitle>Invite Team Member</DialogTitle>
            <DialogDescription>
              Enter the phone number of the person you want to invite.
            </DialogDescription>
          </DialogHeader>
          <div className="flex flex-col gap-2">
            <Label htmlFor="invite-phone">Phone Number</Label>
            <Input
              id="invite-phone"
              type="tel"
              placeholder="e.g. 0241234567"
              required
              value={phone}
              onChange={(event) => setPhone(event.target.value)}
            />
          </div>
          <div className="flex flex-col gap-2">
            <Label htmlFor="invite-role">Role</Label>
            <Select
              id="invite-role"
              value={role}
              onValueChange={chooseRole}
              options={ROLE_OPTIONS}
            />
          </div>
          {role === "Custom" && (
            <div className="flex flex-col gap-2">
              <Label htmlFor="invite-custom-role">Custom Role</Label>
              <Select
                id="invite-custom-role"
                value={customRoleId}
                onValueChange={setCustomRoleId}
                options={customOptions}
                placeholder="Select a custom role"
              />
            </div>
          )}
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={invite.isPending}>
              {invite.isPending ? "Inviting..." : "Send Invite"}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
