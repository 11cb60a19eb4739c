import { DownloadIcon, InfoIcon, XIcon } from "lucide-react";
import { useMemo, useState } from "react";
import { updateAvailableSchema, type UpdateAvailable } from "@desktop/host-events";
import type { HostNotify } from "@desktop/host-notify";
import { invokeCommand } from "@desktop/invoke-command";
import { useHostEvents } from "@desktop/use-host-events";

function reasonOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/**
 * The strip that offers an update the host found. Shows nothing outside the host, before an
 * "update-available" event, or once closed (for the life of the page).
 */
export function UpdateBanner({ notify }: { notify: HostNotify }) {
  const [update, setUpdate] = useState<UpdateAvailable | null>(null);
  const [installing, setInstalling] = useState(false);
  const [dismissed, setDismissed] = useState(false);
  const reactions = useMemo(
    () => ({
      "update-available": (payload: unknown) => {
        const parsed = updateAvailableSchema.safeParse(payload);
        if (parsed.success) setUpdate(parsed.data);
      },
    }),
    [],
  );
  useHostEvents(reactions);

  if (!update || dismissed) return null;

  const install = async () => {
    setInstalling(true);
    try {
      await invokeCommand("install_update");
    } catch (error) {
      notify.error(`Update failed: ${reasonOf(error)}`);
      setInstalling(false);
    }
  };

  return (
    <div
      role="status"
      className="flex items-center gap-2 border-b border-blue-200 bg-blue-50 px-4 py-2 text-sm text-blue-900 dark:border-blue-900 dark:bg-blue-950/60 dark:text-blue-100"
    >
      <InfoIcon aria-hidden className="size-4 shrink-0" />
      <span>A new version ({update.newVersion}) is available.</span>
      <button
        type="button"
        className="inline-flex items-center gap-1 font-medium underline-offset-4 hover:underline disabled:opacity-60"
        disabled={installing}
        onClick={install}
      >
        <DownloadIcon aria-hidden className="size-4" />
        {installing ? "Installing..." : "Update now"}
      </button>
      <button
        type="button"
        aria-label="Close"
        className="ml-auto rounded-sm p-1 opacity-70 hover:opacity-100"
        onClick={() => setDismissed(true)}
      >
        <XIcon aria-hidden className="size-4" />
      </button>
    </div>
  );
}
