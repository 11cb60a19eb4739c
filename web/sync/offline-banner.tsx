import { WifiOffIcon } from "lucide-react";
import { useSyncStatusStore } from "@sync/sync-status-store";
import { offlineBannerText } from "@sync/sync-texts";

/** Shown at the top of the main area while the service cannot be reached. */
export function OfflineBanner({ online }: { online: boolean }) {
  const pending = useSyncStatusStore((s) => s.pendingChanges);
  if (online) return null;
  return (
    <div
      role="status"
      className="flex items-center gap-2 border-b border-border bg-red-50 px-4 py-2 text-sm text-red-800 dark:bg-red-950 dark:text-red-200"
    >
      <WifiOffIcon className="size-4" />
      {offlineBannerText(pending)}
    </div>
  );
}
