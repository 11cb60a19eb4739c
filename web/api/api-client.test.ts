// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { AUTH_STORAGE_KEY, parseStoredAuth } from "./auth-state";
import { createSession, type Session } from "./create-session";
import { ContractServer } from "./testing/contract-server";
import { MemoryKeyValueStore, MemoryStorage } from "./testing/memory-storage";

// The request algorithm against a real HTTP server on loopback that plays the
// service's side of the contract (rotating refresh tokens, envelopes).

let server: ContractServer;
let local: MemoryStorage;
let session: Session;

beforeEach(async () => {
  server = await ContractServer.start();
  local = new MemoryStorage();
  session = createSession({
    desktop: false,
    local,
    secure: new MemoryKeyValueStore(),
    baseUrl: server.baseUrl,
  });
  await session.restore();
});

afterEach(async () => {
  await server.close();
});

function signIn(): void {
  const data = server.signIn();
  session.authStore
    .getState()
    .setAuth(data.user, data.accessToken, data.refreshToken, data.companies);
}

function persisted() {
  return parseStoredAuth(local.getItem(AUTH_STORAGE_KEY))?.state;
}

const sessionExpired = {
  success: false,
  errors: [{ code: "UNAUTHORIZED", message: "Session expired" }],
};

describe("headers", () => {
  it("sends the bearer token and no company header when no company is selected", async () => {
    signIn();
    expect(session.authStore.getState().selectedCompanyId).toBeNull();
    const envelope = await session.apiClient.get("/whoami");
    expect(envelope).toEqual({ success: true, data: { userId: "u-1", companyId: null } });
    const [request] = server.requestsTo("/api/v1/whoami");
    expect(request?.headers["x-company-id"]).toBeUndefined();
    expect(request?.headers["authorization"]).toBe(`Bearer ${persisted()?.accessToken}`);
    expect(request?.headers["content-type"]).toBe("application/json");
  });

  it("sends the selected company as X-Company-Id", async () => {
    signIn();
    session.authStore.getState().selectCompany("c-2");
    const envelope = await session.apiClient.get("/whoami");
    expect(envelope.data).toEqual({ userId: "u-1", companyId: "c-2" });
  });

  it("adds the caller's extra headers", async () => {
    signIn();
    await session.apiClient.request("/whoami", { method: "GET", headers: { "X-Trace": "t-1" } });
    expect(server.requestsTo("/api/v1/whoami")[0]?.headers["x-trace"]).toBe("t-1");
  });

  it("sends no token when signed out, and a 401 without refresh token is not renewed", async () => {
    const envelope = await session.apiClient.get("/whoami");
    expect(envelope.errors?.[0]).toEqual({
      code: "UNAUTHORIZED",
      message: "Invalid or expired token",
    });
    expect(server.requestsTo("/api/v1/whoami")[0]?.headers["authorization"]).toBeUndefined();
    expect(server.refreshCount).toBe(0);
  });

  it("treats a corrupt persisted state as signed out", async () => {
    local.setItem(AUTH_STORAGE_KEY, "{not json");
    expect(session.apiClient.getAuthState()).toBeNull();
    await session.apiClient.get("/whoami");
    expect(server.requestsTo("/api/v1/whoami")[0]?.headers["authorization"]).toBeUndefined();
  });
});

describe("answers", () => {
  beforeEach(signIn);

  it.each([
    ["an envelope, unchanged", "/invalid", "VALIDATION_ERROR", "Name is required"],
    ["no envelope, as HTTP_ERROR", "/plain-error", "HTTP_ERROR", "Request failed with status 502"],
  ])("returns a non-2xx answer with %s", async (_case, path, code, message) => {
    const envelope = await session.apiClient.get(path);
    expect(envelope.success).toBe(false);
    expect(envelope.errors?.[0]).toEqual({ code, message });
  });

  it("sends bodies as JSON", async () => {
    const envelope = await session.apiClient.post("/echo", { name: "Kofi", amountPesewas: 1250 });
    expect(envelope.data).toEqual({ body: { name: "Kofi", amountPesewas: 1250 } });
  });

  it("lets a 2xx answer that is not JSON reach the caller as a parse error", async () => {
    await expect(session.apiClient.get("/not-json")).rejects.toThrow(SyntaxError);
  });

  it("lets a failure to send reach the caller as an error", async () => {
    await server.close();
    await expect(session.apiClient.get("/whoami")).rejects.toThrow();
  });
});

describe("renewal on 401", () => {
  beforeEach(signIn);

  it("renews and retries transparently, keeping isAuthenticated and the selected company", async () => {
    session.authStore.getState().selectCompany("c-1");
    const before = persisted();
    server.expireAccessTokens();

    const envelope = await session.apiClient.get("/whoami");

    expect(envelope).toEqual({ success: true, data: { userId: "u-1", companyId: "c-1" } });
    expect(server.refreshCount).toBe(1);
    const [refresh] = server.requestsTo("/api/v1/auth/refresh");
    expect(refresh?.headers["authorization"]).toBeUndefined();
    expect(refresh?.headers["x-company-id"]).toBeUndefined();
    const after = persisted();
    expect(after?.accessToken).not.toBe(before?.accessToken);
    expect(after?.refreshToken).not.toBe(before?.refreshToken);
    expect(after?.isAuthenticated).toBe(true);
    expect(after?.selectedCompanyId).toBe("c-1");
  });

  it("gives Session expired and signs out when the service refuses the renewal", async () => {
    server.expireAccessTokens();
    server.refuseRefresh = true;
    expect(await session.apiClient.get("/whoami")).toEqual(sessionExpired);
    expect(session.authStore.getState().isAuthenticated).toBe(false);
    // The persisted value still exists, holding the cleared state.
    expect(persisted()).toEqual({
      user: null,
      accessToken: null,
      refreshToken: null,
      isAuthenticated: false,
      selectedCompanyId: null,
      companies: [],
    });
  });

  it("keeps the user signed in when a quiet call's renewal is refused", async () => {
    server.expireAccessTokens();
    server.refuseRefresh = true;
    expect(await session.apiClient.postQuiet("/echo", { deviceId: "d-1" })).toEqual(sessionExpired);
    expect(session.authStore.getState().isAuthenticated).toBe(true);
    expect(persisted()?.refreshToken).not.toBeNull();
  });

  it("returns Request failed with status 500 when the retry meets a 500 without envelope", async () => {
    server.expireAccessTokens();
    const envelope = await session.apiClient.get("/broken");
    expect(envelope).toEqual({
      success: false,
      errors: [{ code: "HTTP_ERROR", message: "Request failed with status 500" }],
    });
    expect(server.refreshCount).toBe(1);
    expect(server.requestsTo("/api/v1/broken")).toHaveLength(2);
  });

  it("keeps the new tokens through a later change of the auth state", async () => {
    server.expireAccessTokens();
    await session.apiClient.get("/whoami");
    const renewed = persisted();

    session.authStore.getState().selectCompany("c-1");

    expect(persisted()?.accessToken).toBe(renewed?.accessToken);
    expect(persisted()?.refreshToken).toBe(renewed?.refreshToken);
    expect((await session.apiClient.get("/whoami")).data).toEqual({
      userId: "u-1",
      companyId: "c-1",
    });
    // The rotated refresh token is the one kept: a second expiry renews again.
    server.expireAccessTokens();
    expect((await session.apiClient.get("/whoami")).success).toBe(true);
    expect(server.refreshCount).toBe(2);
  });

  it("shares one renewal among five concurrent requests", async () => {
    server.expireAccessTokens();
    const envelopes = await Promise.all(
      Array.from({ length: 5 }, () => session.apiClient.get("/whoami")),
    );
    expect(envelopes.map((envelope) => envelope.success)).toEqual([true, true, true, true, true]);
    expect(server.refreshCount).toBe(1);
    expect(session.authStore.getState().isAuthenticated).toBe(true);
  });

  it("retries with the current token, without renewing, when a renewal finished after sending", async () => {
    const slow = session.apiClient.get("/held");
    await waitUntil(() => server.heldCount() === 1);
    server.expireAccessTokens();
    expect((await session.apiClient.get("/whoami")).success).toBe(true);

    server.release();

    expect((await slow).success).toBe(true);
    expect(server.refreshCount).toBe(1);
  });

  it("tryRefreshToken gives none for a refresh token the service refuses", async () => {
    const before = persisted();
    expect(await session.apiClient.tryRefreshToken("refresh-unknown")).toBeNull();
    expect(persisted()).toEqual(before);
  });
});

describe("uploads and files", () => {
  beforeEach(signIn);

  it("uploads a form with the platform's multipart header and the session headers", async () => {
    session.authStore.getState().selectCompany("c-1");
    const form = new FormData();
    form.append("file", new Blob(["logo-bytes"], { type: "image/png" }), "logo.png");
    const envelope = await session.apiClient.postFormData("/upload", form);
    expect(envelope.success).toBe(true);
    const [request] = server.requestsTo("/api/v1/upload");
    expect(request?.headers["content-type"]).toMatch(/^multipart\/form-data; boundary=/);
    expect(request?.headers["x-company-id"]).toBe("c-1");
    expect(request?.headers["authorization"]).toMatch(/^Bearer access-/);
  });

  it("signs out after an upload whose renewal is refused", async () => {
    server.expireAccessTokens();
    server.refuseRefresh = true;
    expect(await session.apiClient.postFormData("/upload", new FormData())).toEqual(sessionExpired);
    expect(session.authStore.getState().isAuthenticated).toBe(false);
  });

  it("returns a file answer as bytes, renewing on the way", async () => {
    server.expireAccessTokens();
    const blob = await session.apiClient.getBlob("/report.pdf");
    expect(await blob.text()).toBe("%PDF-1.7 test");
    expect(blob.type).toBe("application/pdf");
    const posted = await session.apiClient.postBlob("/export", { format: "csv" });
    expect(await posted.text()).toBe('exported:{"format":"csv"}');
  });

  it("fails a file request with the status of a non-2xx answer", async () => {
    await expect(session.apiClient.getBlob("/broken")).rejects.toThrow(
      "Request failed with status 500",
    );
  });

  it("fails a file request with Session expired and signs out when renewal is refused", async () => {
    server.expireAccessTokens();
    server.refuseRefresh = true;
    await expect(session.apiClient.getBlob("/report.pdf")).rejects.toThrow("Session expired");
    expect(session.authStore.getState().isAuthenticated).toBe(false);
  });
});

async function waitUntil(condition: () => boolean): Promise<void> {
  for (let tries = 0; !condition(); tries += 1) {
    if (tries > 200) throw new Error("condition not met");
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}
