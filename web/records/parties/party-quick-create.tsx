import { useState, type FormEvent } from "react";
import { Button } from "@ui/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@ui/dialog";
import { FieldError, Input, Label } from "@ui/input";
import { notify } from "@ui/toaster";
import { useCreateParty } from "./party-data";
import { NAME_REQUIRED } from "./party-form";
import type { Party, PartyType } from "./party-model";

interface QuickCreateProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  partyType: PartyType;
  initialName: string;
  onCreated: (party: Party) => void;
}

/** "New customer" / "New vendor": a party from a name, a phone and an e-mail. */
export function PartyQuickCreateDialog({
  open,
  onOpenChange,
  partyType,
  initialName,
  onCreated,
}: QuickCreateProps) {
  const vendor = partyType === "Vendor";
  const noun = vendor ? "vendor" : "customer";
  const create = useCreateParty();
  const [name, setName] = useState(initialName);
  const [phone, setPhone] = useState("");
  const [email, setEmail] = useState("");
  const [error, setError] = useState<string | undefined>();

  const submit = (event: FormEvent) => {
    event.preventDefault();
    event.stopPropagation();
    if (name.trim() === "") {
      setError(NAME_REQUIRED);
      return;
    }
    setError(undefined);
    create.mutate(
      {
        name: name.trim(),
        type: partyType,
        ...(phone.trim() ? { phone: phone.trim() } : {}),
        ...(email.trim() ? { email: email.trim() } : {}),
        openingBalancePesewas: 0,
      },
      // A refusal (no right to create parties, a duplicate, the service down) keeps the dialog
      // open as typed and says why, so the user can correct it or cancel.
      { onSuccess: onCreated, onError: (failure) => notify.error(failure.message) },
    );
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <form noValidate onSubmit={submit} className="flex flex-col gap-4">
          <DialogHeader>
            <DialogTitle>{vendor ? "New vendor" : "New customer"}</DialogTitle>
          </DialogHeader>
          <div className="flex flex-col gap-2">
            <Label htmlFor="quick-party-name">Name *</Label>
            <Input
              id="quick-party-name"
              autoFocus
              placeholder={vendor ? "Supplier name" : "Customer name"}
              aria-invalid={error !== undefined}
              value={name}
              onChange={(e) => setName(e.target.value)}
            />
            <FieldError>{error}</FieldError>
          </div>
          <div className="flex flex-col gap-2">
            <Label htmlFor="quick-party-phone">Phone (optional)</Label>
            <Input
              id="quick-party-phone"
              placeholder="e.g. 0244000000"
              value={phone}
              onChange={(e) => setPhone(e.target.value)}
            />
          </div>
          <div className="flex flex-col gap-2">
            <Label htmlFor="quick-party-email">Email (optional)</Label>
            <Input
              id="quick-party-email"
              type="email"
              placeholder="e.g. name@example.com"
              value={email}
              onChange={(e) => setEmail(e.target.value)}
            />
          </div>
          <DialogFooter>
            <Button type="submit" disabled={create.isLoading}>
              {create.isLoading ? "Creating..." : `Create ${noun}`}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
