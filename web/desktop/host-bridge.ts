// The page's handle on the desktop host's bridge object. Loaded on first use, and only inside
// the host (every caller checks isDesktop first), so a browser never loads it.
import { z } from "zod";
import {
  bridgeContract,
  type CommandArgs,
  type CommandName,
  type CommandResult,
  type HostEventName,
} from "@desktop/bridge-contract";

const functionSchema = z.custom<(...args: never[]) => unknown>((v) => typeof v === "function");
const hostSchema = z.object({
  invoke: functionSchema,
  listen: functionSchema,
  unlisten: functionSchema,
});

interface HostBridge {
  invoke(command: string, args: object): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): number;
  unlisten(id: number): boolean;
}

/** The host's error text as the rejection of a bridge call. */
export class HostError extends Error {
  override name = "HostError";
}

const resultSchemas = {
  null: z.null(),
  number: z.number(),
  string: z.string(),
  boolean: z.boolean(),
  "string|null": z.string().nullable(),
} as const;

function host(): HostBridge {
  const candidate: unknown = Reflect.get(window, bridgeContract.global);
  const parsed = hostSchema.safeParse(candidate);
  if (!parsed.success) throw new HostError("The desktop host's bridge is not available");
  const bridge = parsed.data;
  return {
    invoke: (command, args) =>
      Promise.resolve(Reflect.apply(bridge.invoke, undefined, [command, args])),
    listen: (event, handler) =>
      z.number().parse(Reflect.apply(bridge.listen, undefined, [event, handler])),
    unlisten: (id) => Boolean(Reflect.apply(bridge.unlisten, undefined, [id])),
  };
}

function reason(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : "The desktop host refused the call";
}

/** Calls a command of the contract; resolves its checked result or rejects with HostError. */
export async function callHost<C extends CommandName>(
  command: C,
  args: CommandArgs<C>,
): Promise<CommandResult<C>> {
  let value: unknown;
  try {
    value = await host().invoke(command, args);
  } catch (error) {
    throw new HostError(reason(error));
  }
  const schema = resultSchemas[bridgeContract.commands[command].result];
  // The schema is chosen by the contract's result type, which CommandResult<C> mirrors.
  return schema.parse(value) as CommandResult<C>;
}

/** Calls any command by name (invokeCommand's path). */
export async function callHostByName(command: string, args: object): Promise<unknown> {
  try {
    return await host().invoke(command, args);
  } catch (error) {
    throw new HostError(reason(error));
  }
}

/** Registers a listener for a host event; returns the function that removes it. */
export function listenHost(event: HostEventName, handler: (payload: unknown) => void): () => void {
  const bridge = host();
  const id = bridge.listen(event, handler);
  return () => {
    bridge.unlisten(id);
  };
}
