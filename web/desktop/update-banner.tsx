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
    <div role="status" className="update-banner">
      <span>A new version ({update.newVersion}) is available.</span>
      <button type="button" className="link-button" disabled={installing} onClick={install}>
        <span aria-hidden="true">⤓ </span>
        {installing ? "Installing..." : "Update now"}
      </button>
      <button type="button" aria-label="Close" onClick={() => setDismissed(true)}>
        <span aria-hidden="true">×</span>
      </button>
    </div>
  );
}
