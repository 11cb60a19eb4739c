import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { builtClient, TEST_CLIENT } from "./client-builds";

const ROOT = resolve(import.meta.dirname, "..", "..");
const SERVER_BIN = resolve(
  process.env["LUMENO_SERVER_BIN"] ??
    join(ROOT, process.env["LUMENO_BUILD_DIR"] ?? "build", "server", "lumeno-server"),
);

export interface OwnService {
  origin: string;
  outboxPath: string;
  dataDir: string;
  /** Ends the service; safe to call twice. */
  stop: () => Promise<void>;
}

/**
 * A service of the test's own, serving the built client (the test build unless told), for flows that need other settings
 * than the shared one (code lifetimes, cool-downs) or that stop it halfway.
 */
export async function startOwnService(
  extraArgs: readonly string[],
  client: string = TEST_CLIENT,
): Promise<OwnService> {
  const dataDir = mkdtempSync(join(tmpdir(), "lumeno-own-e2e-"));
  const child = spawn(
    SERVER_BIN,
    ["--port", "0", "--address", "127.0.0.1", "--data-dir", dataDir]
      .concat(["--web-root", builtClient(client)])
      .concat(extraArgs),
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  const port = await new Promise<number>((resolvePort, reject) => {
    let log = "";
    const onData = (chunk: Buffer): void => {
      log += chunk.toString();
      const match = /listening on http:\/\/[0-9.]+:(\d+)/.exec(log);
      if (match?.[1]) resolvePort(Number(match[1]));
    };
    child.stdout.on("data", onData);
    child.stderr.on("data", onData);
    child.once("exit", (code) =>
      reject(new Error(`lumeno-server exited with ${String(code)}:\n${log}`)),
    );
  });
  let stopped: Promise<void> | null = null;
  return {
    origin: `http://127.0.0.1:${String(port)}`,
    outboxPath: join(dataDir, "outbox.jsonl"),
    dataDir,
    stop: () => {
      stopped ??= new Promise<void>((done) => {
        if (child.exitCode !== null || child.signalCode !== null) {
          done();
          return;
        }
        child.once("exit", () => done());
        child.kill("SIGTERM");
      });
      return stopped;
    },
  };
}

export function removeServiceData(service: OwnService): void {
  rmSync(service.dataDir, { recursive: true, force: true });
}
