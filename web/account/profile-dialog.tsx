import { useState, type FormEvent } from "react";
import { z } from "zod";
import { firstErrorMessage } from "@api/envelope";
import { apiClient, useAuthStore } from "@api/session";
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

const profileSchema = z.object({ fullName: z.string(), email: z.string().nullable().optional() });

export function ProfileDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent>
        {/* Mounted afresh at each opening, so the fields start from the current user. */}
        {open && <ProfileForm onClose={onClose} />}
      </DialogContent>
    </Dialog>
  );
}

function ProfileForm({ onClose }: { onClose: () => void }) {
  const user = useAuthStore((s) => s.user);
  const updateUser = useAuthStore((s) => s.updateUser);
  const [fullName, setFullName] = useState(user?.fullName ?? "");
  const [email, setEmail] = useState(user?.email ?? "");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (fullName.trim() === "") {
      setError("Full name is required.");
      return;
    }
    setError(null);
    setBusy(true);
    try {
      const envelope = await apiClient.put("/auth/me", {
        fullName: fullName.trim(),
        email: email.trim() || null,
      });
      const saved = envelope.success ? profileSchema.safeParse(envelope.data) : null;
      if (!saved?.success) {
        setError(firstErrorMessage(envelope, "Failed to update profile."));
        return;
      }
      updateUser({ fullName: saved.data.fullName, email: saved.data.email ?? null });
      onClose();
    } catch {
      setError("Failed to update profile.");
    } finally {
      setBusy(false);
    }
  };

  return (
    <form onSubmit={(event) => void save(event)} className="space-y-4">
      <DialogHeader>
        <DialogTitle>Edit Profile</DialogTitle>
        <DialogDescription>Update your name and email.</DialogDescription>
      </DialogHeader>
      <div className="space-y-2">
        <Label htmlFor="profile-name">Full Name</Label>
        <Input
          id="profile-name"
          placeholder="Enter your full name"
          value={fullName}
          onChange={(event) => setFullName(event.target.value)}
        />
      </div>
      <div className="space-y-2">
        <Label htmlFor="profile-email">Email (optional)</Label>
        <Input
          id="profile-email"
          type="email"
          value={email}
          onChange={(event) => setEmail(event.target.value)}
        />
      </div>
      {error && <p className="text-sm text-destructive">{error}</p>}
      <DialogFooter>
        <Button type="button" variant="outline" onClick={onClose}>
          Cancel
        </Button>
        <Button type="submit" disabled={busy}>
          {busy ? "Saving..." : "Save"}
        </Button>
      </DialogFooter>
    </form>
  );
}
