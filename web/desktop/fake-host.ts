// A stand-in for the desktop host's bridge object, for tests: it answers the contract's commands
// from memory and records every call. Installed on window before the modules under test load.
import { vi } from "vitest";
import { bridgeContract } from "@desktop/bridge-contract";

/** Loads the client's desktop operations afresh, so that isDesktop is computed again. */
export async function loadDesktopOperations() {
  vi.resetModules();
  return {
    ...(await import("@desktop/secure-store")),
    ...(await import("@desktop/save-file")),
    ...(await import("@desktop/print-pdf")),
    ...(await import("@desktop/host-events")),
    ...(await import("@desktop/invoke-command")),
    ...(await import("@desktop/is-desktop")),
  };
}

export interface FakeHost {
  calls: { command: string; args: Record<string, unknown> }[];
  store: Map<string, string>;
  files: Map<string, string>;
  savePath: string | null;
  failures: Map<string, string>;
  emit(event: string, payload: unknown): void;
  listenerCount(): number;
  remove(): void;
}

export function installFakeHost(): FakeHost {
  const listeners = new Map<number, { event: string; handler: (p: unknown) => void }>();
  let nextListener = 1;
  const fake: FakeHost = {
    calls: [],
    store: new Map(),
    files: new Map(),
    savePath: "/home/user/Saved.pdf",
    failures: new Map(),
    emit(event, payload) {
      for (const l of [...listeners.values()]) if (l.event === event) l.handler(payload);
    },
    listenerCount: () => listeners.size,
    remove() {
      Reflect.deleteProperty(window, bridgeContract.global);
    },
  };
  const answer = (command: string, args: Record<string, unknown>): unknown => {
    const failure = fake.failures.get(command);
    if (failure !== undefined) throw new Error(failure);
    switch (command) {
      case "store_load":
        return 1;
      case "store_get":
        return fake.store.get(String(args.key)) ?? null;
      case "store_set":
        fake.store.set(String(args.key), String(args.value));
        return null;
      case "store_delete":
        return fake.store.delete(String(args.key));
      case "dialog_save":
        return fake.savePath;
      case "fs_write_file":
        fake.files.set(String(args.path), String(args.data));
        return null;
      case "path_temp_dir":
        return "/tmp/com.lumeno.desktop-1000/";
      default:
        return null;
    }
  };
  const host = {
    invoke: async (command: string, args: Record<string, unknown>) => {
      fake.calls.push({ command, args });
      return answer(command, args);
    },
    listen: (event: string, handler: (p: unknown) => void) => {
      const id = nextListener++;
      listeners.set(id, { event, handler });
      return id;
    },
    unlisten: (id: number) => listeners.delete(id),
  };
  Object.defineProperty(window, bridgeContract.global, { value: host, configurable: true });
  return fake;
}
