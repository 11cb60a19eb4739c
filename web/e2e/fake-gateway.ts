import { spawn } from "node:child_process";
import { join, resolve } from "node:path";

const ROOT = resolve(import.meta.dirname, "..", "..");
const FAKE_GATEWAY_BIN = resolve(
  process.env["LUMENO_FAKE_GATEWAY_BIN"] ??
    join(
      ROOT,
      process.env["LUMENO_BUILD_DIR"] ?? "build",
      "server",
      "tests",
      "lumeno-fake-gateway",
    ),
);

export interface FakeGateway {
  origin: string;
  /** Calls one of the stand-in's own test calls ("/__fake/..."). */
  control: (method: "GET" | "POST", path: string, body?: unknown) => Promise<unknown>;
  stop: () => Promise<void>;
}

/**
 * The payment gateway's stand-in (server/tests/fake_gateway) on a free loopback port: Mobile
 * Money charges confirm on their own after `confirmAfterMs` with one signed notification.
 */
export async function startFakeGateway(confirmAfterMs: number): Promise<FakeGateway> {
  const child = spawn(
    FAKE_GATEWAY_BIN,
    ["--port", "0", "--confirm-after-ms", String(confirmAfterMs)],
    {
      stdio: ["ignore", "pipe", "pipe"],
    },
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
    child.once("error", reject);
    child.once("exit", (code) =>
      reject(new Error(`lumeno-fake-gateway exited with ${String(code)}:\n${log}`)),
    );
  });
  const origin = `http://127.0.0.1:${String(port)}`;
  return {
    origin,
    control: async (method, path, body) => {
      const response = await fetch(`${origin}${path}`, {
        method,
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      return response.json();
    },
    stop: () =>
      new Promise<void>((done) => {
        if (child.exitCode !== null || child.signalCode !== null) return done();
        child.once("exit", () => done());
        child.kill("SIGTERM");
      }),
  };
}
