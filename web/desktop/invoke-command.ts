import { isDesktop } from "@desktop/is-desktop";

/**
 * Calls a host command and resolves with its result, or rejects with an Error whose
 * message is the host's error text. Only meaningful inside the desktop host.
 */
export async function invokeCommand(
  name: string,
  args?: Record<string, unknown>,
): Promise<unknown> {
  if (!isDesktop) throw new Error(`The command "${name}" needs the Lumeno desktop application`);
  const { callHostByName } = await import("@desktop/host-bridge");
  return callHostByName(name, args ?? {});
}
