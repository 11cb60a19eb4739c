import { ChevronsUpDownIcon, LogOutIcon, PlusIcon, UserIcon } from "lucide-react";
import { DropdownMenu } from "radix-ui";
import { useState } from "react";
import { useNavigate } from "react-router";
import { ProfileDialog } from "@account/profile-dialog";
import { signOut } from "@account/sign-out";
import { useAuthStore, whenSessionMirrored } from "@api/session";
import { syncEngine } from "@sync/engine-instance";
import { useSyncStatusStore } from "@sync/sync-status-store";
import type { PendingAction } from "@sync/sync-texts";
import { UnsyncedChangesDialog } from "@sync/unsynced-changes-dialog";

const itemClass =
  "flex cursor-default items-center gap-2 rounded-sm px-2 py-1.5 text-sm outline-none data-[highlighted]:bg-muted";

/** The foot of the sidebar: the business and the user, with switching, profile and sign-out. */
export function AccountMenu() {
  const navigate = useNavigate();
  const { companies, selectedCompanyId, user, selectCompany } = useAuthStore();
  const [profileOpen, setProfileOpen] = useState(false);
  const [waiting, setWaiting] = useState<{ action: PendingAction; run: () => void } | null>(null);
  const company = companies.find((c) => c.id === selectedCompanyId);

  const guarded = (action: PendingAction, run: () => void) => {
    const { pendingChanges, refusedChanges } = useSyncStatusStore.getState();
    if (pendingChanges + refusedChanges > 0) setWaiting({ action, run });
    else run();
  };

  const switchTo = (id: string) => {
    if (id === selectedCompanyId) return;
    guarded("switch", () => {
      selectCompany(id);
      // A fresh client for the other company, once the choice has reached the host's store.
      void whenSessionMirrored().then(() => window.location.assign("/"));
    });
  };

  const doSignOut = () =>
    guarded("sign-out", () => {
      void signOut().then(() => navigate("/login"));
    });

  return (
    <>
      <DropdownMenu.Root>
        <DropdownMenu.Trigger className="flex w-full items-center gap-2 rounded-md px-1 py-1.5 text-left hover:bg-muted">
          <div
            aria-hidden
            className="flex size-6 shrink-0 items-center justify-center rounded-md bg-primary text-xs font-semibold text-primary-foreground"
          >
            {(company?.name ?? "?").trim().charAt(0).toUpperCase()}
          </div>
          <div data-sidebar-label className="min-w-0 flex-1">
            <p className="truncate text-sm font-medium">{company?.name ?? "No company"}</p>
            <p className="truncate text-xs text-muted-foreground">
              {user?.fullName || "User"} {user?.phoneNumber}
            </p>
          </div>
          <ChevronsUpDownIcon data-sidebar-label className="size-4 shrink-0" />
        </DropdownMenu.Trigger>
        <DropdownMenu.Portal>
          <DropdownMenu.Content
            side="top"
            align="start"
            className="z-50 min-w-56 rounded-md border border-border bg-background p-1 shadow-md"
          >
            {companies.length > 0 && (
              <DropdownMenu.Sub>
                <DropdownMenu.SubTrigger className={itemClass}>
                  Switch business
                </DropdownMenu.SubTrigger>
                <DropdownMenu.Portal>
                  <DropdownMenu.SubContent className="z-50 min-w-48 rounded-md border border-border bg-background p-1 shadow-md">
                    <DropdownMenu.RadioGroup
                      value={selectedCompanyId ?? ""}
                      onValueChange={switchTo}
                    >
                      {companies.map((c) => (
                        <DropdownMenu.RadioItem key={c.id} value={c.id} className={itemClass}>
                          <DropdownMenu.ItemIndicator>•</DropdownMenu.ItemIndicator>
                          {c.name}
                        </DropdownMenu.RadioItem>
                      ))}
                    </DropdownMenu.RadioGroup>
                  </DropdownMenu.SubContent>
                </DropdownMenu.Portal>
              </DropdownMenu.Sub>
            )}
            <DropdownMenu.Item
              className={itemClass}
              onSelect={() => void navigate("/select-company")}
            >
              <PlusIcon className="size-4" />
              Create new business
            </DropdownMenu.Item>
            <DropdownMenu.Item className={itemClass} onSelect={() => setProfileOpen(true)}>
              <UserIcon className="size-4" />
              Edit Profile
            </DropdownMenu.Item>
            <DropdownMenu.Separator className="my-1 h-px bg-border" />
            <DropdownMenu.Item className={itemClass} onSelect={doSignOut}>
              <LogOutIcon className="size-4" />
              Sign Out
            </DropdownMenu.Item>
          </DropdownMenu.Content>
        </DropdownMenu.Portal>
      </DropdownMenu.Root>
      <ProfileDialog open={profileOpen} onClose={() => setProfileOpen(false)} />
      {waiting && (
        <UnsyncedChangesDialog
          open
          action={waiting.action}
          onCancel={() => setWaiting(null)}
          onProceed={() => {
            const { run } = waiting;
            setWaiting(null);
            run();
          }}
          onSyncNow={() => syncEngine.runCycle()}
          refused={syncEngine}
        />
      )}
    </>
  );
}
