import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { randomUUID } from "node:crypto";
import { existsSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { createConnection, createServer, type Server, type Socket } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import type { Envelope, SyncApi } from "@sync/sync-types";
import { lastSignInCode } from "./outbox";

/*
 * A lumeno-server of the sync flows' own, on SQLite (a fresh data folder) or on PostgreSQL (a
 * fresh database in the server LUMENO_TEST_PG_URL names), that can be stopped and started again
 * on the same data. Plus the service calls the sync engine makes, over plain fetch.
 */
const ROOT = resolve(import.meta.dirname, "..", "..");
const SERVER_BIN = resolve(
  process.env["LUMENO_SERVER_BIN"] ??
    join(ROOT, process.env["LUMENO_BUILD_DIR"] ?? "build", "server", "lumeno-server"),
);

export type StoreKind = "sqlite" | "postgres";

/** The stores to run against: SQLite always, PostgreSQL when the test run provides one. */
export function syncStores(): StoreKind[] {
  return process.env["LUMENO_TEST_PG_URL"] ? ["sqlite", "postgres"] : ["sqlite"];
}

function pgBin(tool: string): string {
  const base = "/usr/lib/postgresql";
  const versions = readdirSync(base).sort((a, b) => Number(a) - Number(b));
  const dir = versions.at(-1);
  if (!dir) throw new Error("PostgreSQL client tools not found");
  return join(base, dir, "bin", tool);
}

/** The URL's parts for createdb/dropdb: host, port, user, and the database named `name`. */
function pgTarget(name: string): { args: string[]; url: string } {
  const base = new URL(process.env["LUMENO_TEST_PG_URL"] ?? "");
  const args = ["-h", base.hostname, "-p", base.port || "5432", "-U", base.username];
  const url = new URL(base.toString());
  url.pathname = `/${name}`;
  return { args, url: url.toString() };
}

export class SyncService {
  private child: ChildProcess | null = null;
  private readonly dataDir = mkdtempSync(join(tmpdir(), "lumeno-sync-e2e-"));
  private readonly pgName = `lumeno_sync_${randomUUID().replaceAll("-", "")}`;
  baseUrl = "";

  /** `webRoot`: the built client to serve as well (web/dist), for flows in the browser. */
  constructor(
    readonly store: StoreKind,
    private readonly webRoot?: string,
    private readonly extraArgs: readonly string[] = [],
  ) {
    if (!existsSync(SERVER_BIN)) throw new Error(`${SERVER_BIN} is missing: build the service`);
    if (store === "postgres") {
      execFileSync(pgBin("createdb"), [...pgTarget(this.pgName).args, this.pgName]);
    }
  }

  get outboxPath(): string {
    return join(this.dataDir, "outbox.jsonl");
  }

  async start(): Promise<void> {
    const args = ["--port", "0", "--address", "127.0.0.1", "--data-dir", this.dataDir];
    args.push("--otp-cooldown", "0");
    if (this.store === "postgres") args.push("--database", pgTarget(this.pgName).url);
    if (this.webRoot) args.push("--web-root", this.webRoot);
    args.push(...this.extraArgs);
    const child = spawn(SERVER_BIN, args, { stdio: ["ignore", "pipe", "pipe"] });
    this.child = child;
    const port = await new Promise<number>((resolvePort, reject) => {
      let log = "";
      const timer = setTimeout(() => reject(new Error(`no start within 30 s:\n${log}`)), 30_000);
      const onData = (chunk: Buffer): void => {
        log += chunk.toString();
        const match = /listening on http:\/\/[0-9.]+:(\d+)/.exec(log);
        if (match?.[1]) {
          clearTimeout(timer);
          resolvePort(Number(match[1]));
        }
      };
      child.stderr.on("data", onData);
      child.stdout.on("data", onData);
      child.once("exit", (code) => {
        clearTimeout(timer);
        reject(new Error(`lumeno-server exited with ${String(code)}:\n${log}`));
      });
    });
    this.baseUrl = `http://127.0.0.1:${String(port)}`;
  }

  /** Kills the process outright, as a crash or a power cut would. */
  async kill(): Promise<void> {
    const child = this.child;
    if (!child || child.exitCode !== null) return;
    const exited = new Promise((r) => child.once("exit", r));
    child.kill("SIGKILL");
    await exited;
    this.child = null;
  }

  async dispose(): Promise<void> {
    const child = this.child;
    if (child && child.exitCode === null) {
      const exited = new Promise((r) => child.once("exit", r));
      child.kill("SIGTERM");
      await exited;
    }
    rmSync(this.dataDir, { recursive: true, force: true });
    if (this.store === "postgres") {
      execFileSync(pgBin("dropdb"), [...pgTarget(this.pgName).args, "--if-exists", this.pgName]);
    }
  }

  /** Calls the service as `session` (or signed out), answering the envelope. */
  async call(
    method: string,
    path: string,
    body?: unknown,
    session?: Session,
    baseUrl = this.baseUrl,
    signal?: AbortSignal,
  ): Promise<Envelope> {
    const headers: Record<string, string> = { "Content-Type": "application/json" };
    if (session) headers["Authorization"] = `Bearer ${session.accessToken}`;
    if (session?.companyId) headers["X-Company-Id"] = session.companyId;
    const response = await fetch(`${baseUrl}/api/v1${path}`, {
      method,
      headers,
      body: body === undefined ? null : JSON.stringify(body),
      signal: signal ?? null,
    });
    return (await response.json()) as Envelope;
  }

  /** Signs in with the code from the outbox; creates the company when `companyName` is given. */
  async signIn(phoneNumber: string, companyName?: string): Promise<Session> {
    await this.call("POST", "/auth/send-otp", { phoneNumber, channel: "whatsapp" });
    const otpCode = lastSignInCode(this.outboxPath, phoneNumber);
    const verified = await this.call("POST", "/auth/verify-otp", { phoneNumber, otpCode });
    const data = verified.data as { accessToken: string; user: { id: string } };
    const session: Session = { accessToken: data.accessToken, userId: data.user.id };
    if (companyName) {
      const created = await this.call("POST", "/companies", { name: companyName }, session);
      session.companyId = (created.data as { id: string }).id;
    }
    return session;
  }

  /** The engine's service calls for `session`, through `baseUrl()` (this service by default). */
  syncApi(session: Session, baseUrl: () => string = () => this.baseUrl): SyncApi {
    return {
      postQuiet: (path, body, signal) => this.call("POST", path, body, session, baseUrl(), signal),
      get: (path, signal) => this.call("GET", path, undefined, session, baseUrl(), signal),
    };
  }
}

export interface Session {
  accessToken: string;
  userId: string;
  companyId?: string;
}

/**
 * A loopback TCP proxy in front of the service. While `dropAnswers` is set, it forwards each
 * request whole but, once the service starts answering, closes the client's connection without
 * passing the answer on: the service has done the work, the client sees a broken connection.
 */
export class LossyProxy {
  dropAnswers = false;
  private readonly server: Server;
  private readonly sockets = new Set<Socket>();
  port = 0;

  constructor(private readonly target: () => string) {
    this.server = createServer((client) => {
      const { hostname, port } = new URL(this.target());
      const upstream = createConnection({ host: hostname, port: Number(port) });
      this.sockets.add(client).add(upstream);
      client.on("data", (chunk) => upstream.write(chunk));
      upstream.on("data", (chunk) => {
        if (this.dropAnswers) {
          client.destroy();
          upstream.destroy();
        } else {
          client.write(chunk);
        }
      });
      const close = (): void => {
        client.destroy();
        upstream.destroy();
      };
      client.on("close", close).on("error", close);
      upstream.on("close", close).on("error", close);
    });
  }

  get baseUrl(): string {
    return `http://127.0.0.1:${String(this.port)}`;
  }

  async listen(): Promise<void> {
    await new Promise<void>((r) => this.server.listen(0, "127.0.0.1", r));
    const address = this.server.address();
    this.port = typeof address === "object" && address ? address.port : 0;
  }

  async close(): Promise<void> {
    for (const socket of this.sockets) socket.destroy();
    await new Promise((r) => this.server.close(r));
  }
}
