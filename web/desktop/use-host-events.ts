import { useEffect } from "react";
import type { HostEventName } from "@desktop/bridge-contract";
import { listenHostEvent } from "@desktop/host-events";
import { isDesktop } from "@desktop/is-desktop";

export type HostReactions = Partial<Record<HostEventName, (payload: unknown) => void>>;

/**
 * Listens to host events while the component is mounted; on unmount each registration is
 * stopped as soon as it has resolved. Outside the host nothing is registered. `reactions` should
 * be stable (memoised or module-level): a new object registers again.
 */
export function useHostEvents(reactions: HostReactions): void {
  useEffect(() => {
    if (!isDesktop) return undefined;
    let mounted = true;
    const stops: (() => void)[] = [];
    for (const [event, react] of Object.entries(reactions) as [
      HostEventName,
      (p: unknown) => void,
    ][]) {
      listenHostEvent(event, react).then(
        (stop) => {
          if (mounted) stops.push(stop);
          else stop();
        },
        (error: unknown) => console.error(`Cannot listen to the host's "${event}" event`, error),
      );
    }
    return () => {
      mounted = false;
      for (const stop of stops) stop();
    };
  }, [reactions]);
}
