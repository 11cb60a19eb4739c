import { z } from "zod";
import type { HostEventName } from "@desktop/bridge-contract";
import { isDesktop } from "@desktop/is-desktop";

export const updateAvailableSchema = z.object({
  currentVersion: z.string(),
  newVersion: z.string(),
});
export type UpdateAvailable = z.infer<typeof updateAvailableSchema>;

export const showAboutSchema = z.object({
  name: z.string().optional(),
  version: z.string().optional(),
  description: z.string().optional(),
});

/**
 * Listens to a host event; resolves the function that stops listening. The handler gets the
 * payload only. Outside the host nothing is registered and the stop function does nothing.
 */
export async function listenHostEvent(
  event: HostEventName,
  handler: (payload: unknown) => void,
): Promise<() => void> {
  if (!isDesktop) return () => undefined;
  const { listenHost } = await import("@desktop/host-bridge");
  return listenHost(event, handler);
}
