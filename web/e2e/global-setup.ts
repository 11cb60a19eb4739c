import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import type { TestProject } from "vitest/node";
import { builtClient, TEST_CLIENT } from "./client-builds";

// The end-to-end harness: the freshly built service (build/server/lumeno-server) on a free
// loopback port with a fresh data folder, serving the client's test build (web/dist-test). Tests read the
// sign-in codes from the service's outbox.
const ROOT = resolve(import.meta.dirname, "..", "..");
const SERVER_BIN = resolve(
  process.env["LUMENO_SERVER_BIN"] ??
    join(ROOT, process.env["LUMENO_BUILD_DIR"] ?? "build", "server", "lumeno-server"),
);

function waitForListening(child: ChildProcess, timeoutMs: number): Promise<number> {
  return new Promise((resolvePort, reject) => {
    let log = "";
    const timer = setTimeout(() => {
      reject(new Error(`lumeno-server did not start within ${timeoutMs} ms:\n${log}`));
    }, timeoutMs);
    const onData = (chunk: Buffer): void => {
      log += chunk.toString();
      process.stderr.write(chunk);
      const match = /listening on http:\/\/[0-9.]+:(\d+)/.exec(log);
      if (match?.[1]) {
        clearTimeout(timer);
        resolvePort(Number(match[1]));
      }
    };
    child.stderr?.on("data", onData);
    child.stdout?.on("data", onData);
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`lumeno-server exited with ${String(code)}:\n${log}`));
    });
  });
}

export default async function setup(project: TestProject): Promise<() => Promise<void>> {
  if (!existsSync(SERVER_BIN)) {
    throw new Error(`${SERVER_BIN} is missing: build the service first (bash scripts/build.sh)`);
  }
  const dataDir = mkdtempSync(join(tmpdir(), "lumeno-e2e-"));
  const child = spawn(
    SERVER_BIN,
    [
      "--port",
      "0",
      "--address",
      "127.0.0.1",
      "--data-dir",
      dataDir,
      "--web-root",
      builtClient(TEST_CLIENT),
      "--otp-cooldown",
      "0",
    ],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  const port = await waitForListening(child, 30_000);
  project.provide("baseUrl", `http://127.0.0.1:${String(port)}`);
  project.provide("dataDir", dataDir);
  project.provide("outboxPath", join(dataDir, "outbox.jsonl"));
  return async () => {
    const exited = new Promise((r) => child.once("exit", r));
    child.kill("SIGTERM");
    await exited;
    rmSync(dataDir, { recursive: true, force: true });
  };
}

declare module "vitest" {
  export interface ProvidedContext {
    baseUrl: string;
    dataDir: string;
    outboxPath: string;
  }
}
