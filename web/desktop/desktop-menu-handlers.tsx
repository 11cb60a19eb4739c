import { useEffect, useMemo, useRef, useState } from "react";
import { useNavigate } from "react-router";
import { AboutDialog } from "@desktop/about-dialog";
import { showAboutSchema } from "@desktop/host-events";
import type { HostNotify } from "@desktop/host-notify";
import { useHostEvents } from "@desktop/use-host-events";

interface DesktopMenuHandlersProps {
  notify: HostNotify;
  /** Prints the whole window content; the web view's print by default. */
  print?: () => void;
}

const defaultPrint = () => window.print();

/** The reactions to the host's menu, About and launch-at-startup events, and the About box. */
export function DesktopMenuHandlers({ notify, print = defaultPrint }: DesktopMenuHandlersProps) {
  const navigate = useNavigate();
  const [about, setAbout] = useState<string | null>(null);
  // The registrations stay put while the callbacks change (navigate changes on every route), so
  // no event falls into a gap between an old and a new registration.
  const latest = useRef({ navigate, notify, print });
  useEffect(() => {
    latest.current = { navigate, notify, print };
  });
  const reactions = useMemo(
    () => ({
      "menu-print": () => latest.current.print(),
      "menu-export-data": () => {
        void latest.current.navigate("/reports");
      },
      "show-about": (payload: unknown) => {
        const parsed = showAboutSchema.safeParse(payload);
        const version = parsed.success ? parsed.data.version : undefined;
        setAbout(version ? version : "0.0.0");
      },
      "autostart-changed": (payload: unknown) =>
        latest.current.notify.success(
          payload === true
            ? "Lumeno will now launch at startup"
            : "Lumeno will no longer launch at startup",
        ),
      "no-update-available": () => latest.current.notify.info("You're on the latest version"),
    }),
    [],
  );
  useHostEvents(reactions);
  return (
    <AboutDialog open={about !== null} version={about ?? "0.0.0"} onClose={() => setAbout(null)} />
  );
}
