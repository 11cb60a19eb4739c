import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { companyMembershipSchema, sessionDataSchema } from "../api/auth-state";
import { healthUrl } from "../api/base-url";
import { createSession, type Session } from "../api/create-session";
import { envelopeData } from "../api/envelope";
import { checkHealth } from "../api/health-check";
import { createOnlineStore, startOnlineMonitor } from "../api/online-store";
import { MemoryKeyValueStore, MemoryStorage } from "../api/testing/memory-storage";

// The client's session (ApiClient, AuthStore, online monitor) against the real lumeno-server,
// started here with a fresh data folder: once as configured by default, once with a 3-second
// access token for real expiry, once to be stopped (SIGSTOP) under the online monitor.

interface SentRequest {
  method: string;
  path: string;
  headers: Headers;
}

let sent: SentRequest[] = [];
const realFetch = globalThis.fetch;

// Records what the client sends; every request still goes to the service.
beforeAll(() => {
  globalThis.fetch = (input, init) => {
    const request = new Request(input, init);
    sent.push({
      method: request.method,
      path: new URL(request.url).pathname,
      headers: request.headers,
    });
    return realFetch(input, init);
  };
});

afterAll(() => {
  globalThis.fetch = realFetch;
});

beforeEach(() => {
  sent = [];
});

const sentTo = (path: string) => sent.filter((request) => request.path === `/api/v1${path}`);

function newSession(origin: string): Session {
  return createSession({
    desktop: false,
    local: new MemoryStorage(),
    secure: new MemoryKeyValueStore(),
    baseUrl: `${origin}/api/v1`,
  });
}

/** A number of the accepted form: 0, then 2, 3 or 5, then eight digits. */
function newPhoneNumber(): string {
  return `02${String(Math.floor(Math.random() * 1e8)).padStart(8, "0")}`;
}

// The service binary that scripts/build.sh builds.
const SERVER_BIN = resolve(
  process.env["LUMENO_SERVER_BIN"] ??
    join(
      import.meta.dirname,
      "..",
      "..",
      process.env["LUMENO_BUILD_DIR"] ?? "build",
      "server",
      "lumeno-server",
    ),
);

interface ServiceProcess {
  origin: string;
  outboxPath: string;
  process: ChildProcess;
  stop(): Promise<void>;
}

async function startServer(extraArgs: string[] = []): Promise<ServiceProcess> {
  const dataDir = mkdtempSync(join(tmpdir(), "lumeno-session-e2e-"));
  const child = spawn(
    SERVER_BIN,
    ["--port", "0", "--address", "127.0.0.1", "--data-dir", dataDir, "--otp-cooldown", "0"].concat(
      extraArgs,
    ),
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  const port = await new Promise<number>((resolvePort, reject) => {
    let log = "";
    const onData = (chunk: Buffer): void => {
      log += chunk.toString();
      const match = /listening on http:\/\/[0-9.]+:(\d+)/.exec(log);
      if (match?.[1]) resolvePort(Number(match[1]));
    };
    child.stdout?.on("data", onData);
    child.stderr?.on("data", onData);
    child.once("exit", (code) => reject(new Error(`lumeno-server exited with ${code}:\n${log}`)));
  });
  return {
    origin: `http://127.0.0.1:${port}`,
    outboxPath: join(dataDir, "outbox.jsonl"),
    process: child,
    stop: async () => {
      if (child.exitCode !== null || child.signalCode !== null) return;
      const exited = new Promise((done) => child.once("exit", done));
      child.kill("SIGCONT");
      child.kill("SIGTERM");
      await exited;
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

/** The last sign-in code that the service wrote to its outbox for the number. */
function signInCode(outboxPath: string, phoneNumber: string): string {
  const lines = readFileSync(outboxPath, "utf8")
    .split("\n")
    .filter((line) => line.includes(phoneNumber));
  const code = /code is (\d{6})/.exec(lines.at(-1) ?? "")?.[1];
  if (!code) throw new Error(`no sign-in code for ${phoneNumber} in ${outboxPath}`);
  return code;
}

async function signIn(session: Session, outboxPath: string): Promise<void> {
  const phoneNumber = newPhoneNumber();
  const sentCode = await session.apiClient.post("/auth/send-otp", {
    phoneNumber,
    channel: "sms",
  });
  expect(sentCode.success).toBe(true);
  const verified = await session.apiClient.post("/auth/verify-otp", {
    phoneNumber,
    otpCode: signInCode(outboxPath, phoneNumber),
  });
  const data = envelopeData(verified, sessionDataSchema, "Invalid OTP");
  session.authStore
    .getState()
    .setAuth(data.user, data.accessToken, data.refreshToken, data.companies);
}

async function signedInSession(server: ServiceProcess): Promise<Session> {
  const session = newSession(server.origin);
  await session.restore();
  await signIn(session, server.outboxPath);
  return session;
}

async function createCompany(session: Session, name: string): Promise<string> {
  const created = await session.apiClient.post("/companies", { name });
  const membership = envelopeData(created, companyMembershipSchema, "Failed to create company");
  session.authStore.getState().addCompany(membership);
  return membership.id;
}

describe("the session against the service", () => {
  let server: ServiceProcess;
  let session: Session;

  beforeAll(async () => {
    server = await startServer();
  });

  afterAll(async () => {
    await server.stop();
  });

  beforeEach(async () => {
    session = await signedInSession(server);
  });

  it("sends no company header before a company is selected, and the selected one after", async () => {
    const before = await session.apiClient.get("/companies/current");
    expect(before.errors?.[0]?.code).toBe("COMPANY_REQUIRED");
    expect(sentTo("/companies/current")[0]?.headers.has("X-Company-Id")).toBe(false);

    const companyId = await createCompany(session, "Kofi Traders");
    expect(session.authStore.getState().selectedCompanyId).toBe(companyId);
    const after = await session.apiClient.get("/companies/current");
    expect(after.success).toBe(true);
    expect(sentTo("/companies/current")[1]?.headers.get("X-Company-Id")).toBe(companyId);
  });

  it("gives Session expired and signs out when the service refuses the renewal", async () => {
    session.authStore.setState({ accessToken: "no-such-access", refreshToken: "no-such-refresh" });
    expect(await session.apiClient.get("/companies/current")).toEqual({
      success: false,
      errors: [{ code: "UNAUTHORIZED", message: "Session expired" }],
    });
    expect(sentTo("/auth/refresh")).toHaveLength(1);
    expect(session.authStore.getState().isAuthenticated).toBe(false);
  });

  it("keeps the user signed in when a quiet call's renewal is refused", async () => {
    session.authStore.setState({ accessToken: "no-such-access", refreshToken: "no-such-refresh" });
    const envelope = await session.apiClient.postQuiet("/companies", { name: "Quiet Traders" });
    expect(envelope.errors?.[0]?.message).toBe("Session expired");
    expect(session.authStore.getState().isAuthenticated).toBe(true);
  });

  it("uploads a logo as a multipart form with the session headers", async () => {
    const companyId = await createCompany(session, "Adwoa Pharmacy");
    const png = Uint8Array.from(
      atob(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=",
      ),
      (char) => char.charCodeAt(0),
    );
    const form = new FormData();
    form.append("file", new Blob([png], { type: "image/png" }), "logo.png");

    const envelope = await session.apiClient.postFormData("/companies/current/logo", form);

    expect(envelope.success).toBe(true);
    const [upload] = sentTo("/companies/current/logo");
    expect(upload?.headers.get("Content-Type")).toMatch(/^multipart\/form-data; boundary=/);
    expect(upload?.headers.get("X-Company-Id")).toBe(companyId);
  });
});

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

const ACCESS_TOKEN_SECONDS = 3;

describe("the session against a service whose access tokens expire after 3 s", () => {
  let server: ServiceProcess;
  let session: Session;

  beforeAll(async () => {
    server = await startServer(["--access-token-ttl", String(ACCESS_TOKEN_SECONDS)]);
  });

  afterAll(async () => {
    await server.stop();
  });

  beforeEach(async () => {
    session = await signedInSession(server);
    await createCompany(session, "Kofi Traders");
    await createCompany(session, "Ama Foods");
    sent = [];
  });

  const waitForExpiry = () => sleep(ACCESS_TOKEN_SECONDS * 1000 + 500);

  it("renews an expired token and retries transparently, keeping the selected company", async () => {
    const { accessToken, refreshToken, selectedCompanyId } = session.authStore.getState();
    await waitForExpiry();

    const envelope = await session.apiClient.get("/companies/current");

    expect(envelope.success).toBe(true);
    expect(sentTo("/auth/refresh")).toHaveLength(1);
    expect(sentTo("/auth/refresh")[0]?.headers.has("Authorization")).toBe(false);
    const state = session.authStore.getState();
    expect(state.accessToken).not.toBe(accessToken);
    expect(state.refreshToken).not.toBe(refreshToken);
    expect(state.isAuthenticated).toBe(true);
    expect(state.selectedCompanyId).toBe(selectedCompanyId);
    expect(state.companies.map((company) => company.name)).toEqual(["Kofi Traders", "Ama Foods"]);
  });

  it("renews once for five concurrent requests with an expired token", async () => {
    await waitForExpiry();
    const envelopes = await Promise.all(
      Array.from({ length: 5 }, () => session.apiClient.get("/companies/current")),
    );
    expect(envelopes.every((envelope) => envelope.success)).toBe(true);
    expect(sentTo("/auth/refresh")).toHaveLength(1);
  });

  it("keeps the renewed tokens through a later change of the auth state", async () => {
    await waitForExpiry();
    await session.apiClient.get("/companies/current");
    const renewed = session.authStore.getState();
    const other = renewed.companies.find((company) => company.id !== renewed.selectedCompanyId);
    if (!other) throw new Error("the user has two companies");

    session.authStore.getState().selectCompany(other.id);

    const envelope = await session.apiClient.get("/companies/current");
    expect(envelope.success).toBe(true);
    expect(sentTo("/companies/current").at(-1)?.headers.get("Authorization")).toBe(
      `Bearer ${renewed.accessToken}`,
    );
    expect(sentTo("/auth/refresh")).toHaveLength(1);
    // The kept refresh token is the rotated one, and it renews again.
    await waitForExpiry();
    expect((await session.apiClient.get("/companies/current")).success).toBe(true);
    expect(sentTo("/auth/refresh")).toHaveLength(2);
  });
});

describe("the online monitor against a stopped service", () => {
  let server: ServiceProcess;
  let stopMonitor: (() => void) | null = null;

  beforeAll(async () => {
    server = await startServer();
  });

  afterEach(() => {
    stopMonitor?.();
  });

  afterAll(async () => {
    await server.stop();
  });

  it("answers reachable while the service runs", async () => {
    expect(await checkHealth(healthUrl(`${server.origin}/api/v1`))).toBe(true);
  });

  it("sets isOnline false once the health check times out, and true after the service resumes", async () => {
    const store = createOnlineStore(true);
    server.process.kill("SIGSTOP");
    const started = Date.now();
    stopMonitor = startOnlineMonitor({
      store,
      healthCheck: () => checkHealth(healthUrl(`${server.origin}/api/v1`)),
      hasNetwork: () => true,
      events: new EventTarget(),
      intervalMs: 6_000,
    });

    while (store.getState().lastChecked === null) await sleep(100);
    expect(store.getState().isOnline).toBe(false);
    expect(Date.now() - started).toBeGreaterThanOrEqual(4_900);

    server.process.kill("SIGCONT");
    while (!store.getState().isOnline) await sleep(100);
  });
});
