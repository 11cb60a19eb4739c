import { sessionDataSchema, type AuthState, type SessionData } from "./auth-state";
import {
  envelopeSchema,
  httpErrorEnvelope,
  parseUnsuccessfulEnvelope,
  requestFailedMessage,
  SESSION_EXPIRED_MESSAGE,
  sessionExpiredEnvelope,
  type ApiEnvelope,
} from "./envelope";

// The one wrapper through which the client calls the service.
//
// Renewal: refresh tokens rotate, so one renewal per refresh token is in flight at a time; every
// request that meets a 401 meanwhile waits for it and retries once with its result. A request
// that was sent before a renewal finished first looks at the current tokens: if they changed
// since it was sent, it retries with them instead of renewing again with a refresh token that
// has been rotated away.

/** How the client sees and changes the signed-in state; see `create-session.ts`. */
export interface SessionPort {
  /** The auth state for headers, read afresh at each request; null when absent or corrupt. */
  read(): AuthState | null;
  /** Stores a successful renewal's tokens, user and companies. */
  renewed(data: SessionData): void;
  /** Signs the user out after a renewal failed. */
  expired(): void;
}

export interface RequestOptions {
  method?: string;
  body?: BodyInit | null;
  headers?: Record<string, string>;
  /** Lets a caller put its own time limit on a call (the sync engine's calls). */
  signal?: AbortSignal;
}

export interface Tokens {
  accessToken: string;
  refreshToken: string;
}

export interface ApiClientOptions {
  baseUrl: string;
  session: SessionPort;
}

type Exchange = { kind: "answered"; response: Response } | { kind: "expired" };

export class ApiClient {
  readonly baseUrl: string;
  private readonly session: SessionPort;
  private renewal: { refreshToken: string; result: Promise<Tokens | null> } | null = null;

  constructor(options: ApiClientOptions) {
    this.baseUrl = options.baseUrl;
    this.session = options.session;
  }

  getAuthState(): AuthState | null {
    return this.session.read();
  }

  async request(
    path: string,
    options: RequestOptions = {},
    signOutOnExpiry = true,
  ): Promise<ApiEnvelope> {
    const exchange = await this.exchange(path, options, true);
    if (exchange.kind === "expired") {
      if (signOutOnExpiry) this.session.expired();
      return sessionExpiredEnvelope();
    }
    return readEnvelope(exchange.response);
  }

  get(path: string, signal?: AbortSignal): Promise<ApiEnvelope> {
    return this.request(path, { method: "GET", signal });
  }

  post(path: string, body: unknown): Promise<ApiEnvelope> {
    return this.request(path, { method: "POST", body: JSON.stringify(body) });
  }

  /** A POST that never signs the user out (the sync engine's calls). */
  postQuiet(path: string, body: unknown, signal?: AbortSignal): Promise<ApiEnvelope> {
    return this.request(path, { method: "POST", body: JSON.stringify(body), signal }, false);
  }

  put(path: string, body: unknown): Promise<ApiEnvelope> {
    return this.request(path, { method: "PUT", body: JSON.stringify(body) });
  }

  delete(path: string): Promise<ApiEnvelope> {
    return this.request(path, { method: "DELETE" });
  }

  /** Upload: the platform writes the multipart "Content-Type" with its boundary. */
  async postFormData(path: string, form: FormData): Promise<ApiEnvelope> {
    const exchange = await this.exchange(path, { method: "POST", body: form }, false);
    if (exchange.kind === "expired") {
      this.session.expired();
      return sessionExpiredEnvelope();
    }
    return readEnvelope(exchange.response);
  }

  postBlob(path: string, body: unknown): Promise<Blob> {
    return this.blob(path, { method: "POST", body: JSON.stringify(body) });
  }

  getBlob(path: string): Promise<Blob> {
    return this.blob(path, { method: "GET" });
  }

  /** Renews the tokens; joins the renewal already running with the same refresh token. */
  tryRefreshToken(refreshToken: string): Promise<Tokens | null> {
    if (this.renewal?.refreshToken === refreshToken) return this.renewal.result;
    const result: Promise<Tokens | null> = this.renew(refreshToken).finally(() => {
      if (this.renewal?.result === result) this.renewal = null;
    });
    this.renewal = { refreshToken, result };
    return result;
  }

  private async blob(path: string, options: RequestOptions): Promise<Blob> {
    const exchange = await this.exchange(path, options, true);
    if (exchange.kind === "expired") {
      this.session.expired();
      throw new Error(SESSION_EXPIRED_MESSAGE);
    }
    const { response } = exchange;
    if (!response.ok) {
      await discard(response);
      throw new Error(requestFailedMessage(response.status));
    }
    return response.blob();
  }

  private async exchange(path: string, options: RequestOptions, json: boolean): Promise<Exchange> {
    const state = this.session.read();
    const headers = buildHeaders(state, options.headers, json);
    const first = await this.send(path, options, headers);
    if (first.status !== 401 || !state?.refreshToken) return { kind: "answered", response: first };
    await discard(first);
    const tokens = await this.tokensAfter401(state.accessToken);
    if (!tokens) return { kind: "expired" };
    headers["Authorization"] = `Bearer ${tokens.accessToken}`;
    return { kind: "answered", response: await this.send(path, options, headers) };
  }

  private tokensAfter401(sentAccessToken: string | null): Promise<Tokens | null> {
    const current = this.session.read();
    if (!current?.refreshToken) return Promise.resolve(null);
    if (current.accessToken && current.accessToken !== sentAccessToken) {
      return Promise.resolve({
        accessToken: current.accessToken,
        refreshToken: current.refreshToken,
      });
    }
    return this.tryRefreshToken(current.refreshToken);
  }

  private send(path: string, options: RequestOptions, headers: Record<string, string>) {
    return fetch(this.baseUrl + path, {
      method: options.method ?? "GET",
      body: options.body ?? null,
      headers,
      signal: options.signal ?? null,
    });
  }

  private async renew(refreshToken: string): Promise<Tokens | null> {
    try {
      const response = await fetch(`${this.baseUrl}/auth/refresh`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ refreshToken }),
      });
      if (!response.ok) {
        await discard(response);
        return null;
      }
      const envelope = envelopeSchema.safeParse(await response.json());
      if (!envelope.success || !envelope.data.success) return null;
      const data = sessionDataSchema.safeParse(envelope.data.data);
      if (!data.success) return null;
      this.session.renewed(data.data);
      return { accessToken: data.data.accessToken, refreshToken: data.data.refreshToken };
    } catch {
      return null;
    }
  }
}

function buildHeaders(
  state: AuthState | null,
  extra: Record<string, string> | undefined,
  json: boolean,
): Record<string, string> {
  const headers: Record<string, string> = json ? { "Content-Type": "application/json" } : {};
  Object.assign(headers, extra);
  if (state?.accessToken) headers["Authorization"] = `Bearer ${state.accessToken}`;
  if (state?.selectedCompanyId) headers["X-Company-Id"] = state.selectedCompanyId;
  return headers;
}

async function readEnvelope(response: Response): Promise<ApiEnvelope> {
  const text = await response.text();
  if (!response.ok) return parseUnsuccessfulEnvelope(text) ?? httpErrorEnvelope(response.status);
  return envelopeSchema.parse(JSON.parse(text));
}

/** Frees the connection of an answer whose body is not read. */
async function discard(response: Response): Promise<void> {
  try {
    await response.body?.cancel();
  } catch {
    // nothing to free
  }
}
