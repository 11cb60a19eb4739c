import { randomUUID } from "node:crypto";
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { z } from "zod";
import type { SessionData } from "@api/auth-state";

// A small real HTTP server on loopback that plays the service's side of the contract of Parts
// 2.2 and 2.3 for the ApiClient's tests: bearer tokens that expire, refresh tokens that rotate
// on each renewal (a used one is refused), the envelope, and a few answers without one.
// Test fixture only; the real service is exercised by `web/e2e/session.e2e.ts`.

export interface RecordedRequest {
  method: string;
  path: string;
  headers: IncomingMessage["headers"];
}

export type HealthMode = "up" | "down" | "hang";

const USER = { id: "u-1", fullName: "Ama Mensah", email: null, phoneNumber: "0241234567" };
const COMPANIES = [
  { id: "c-1", name: "Kofi Stores", role: "Owner" },
  { id: "c-2", name: "Adwoa Pharmacy", role: "Custom", permissions: ["invoices.view"] },
];

export class ContractServer {
  readonly requests: RecordedRequest[] = [];
  refreshCount = 0;
  refuseRefresh = false;
  /** Delay before a renewal answers, so concurrent 401s overlap it. */
  refreshDelayMs = 50;
  health: HealthMode = "up";
  private readonly accessTokens = new Set<string>();
  private readonly refreshTokens = new Set<string>();
  private readonly held: (() => void)[] = [];
  private holding = true;
  private readonly server = createServer((req, res) => void this.route(req, res));
  private port = 0;

  static async start(): Promise<ContractServer> {
    const fixture = new ContractServer();
    await new Promise<void>((resolve) => fixture.server.listen(0, "127.0.0.1", resolve));
    fixture.port = (fixture.server.address() as AddressInfo).port;
    return fixture;
  }

  get origin(): string {
    return `http://127.0.0.1:${this.port}`;
  }

  get baseUrl(): string {
    return `${this.origin}/api/v1`;
  }

  /** What "/auth/verify-otp" would answer. */
  signIn(): SessionData {
    return { ...this.issueTokens(), user: USER, companies: COMPANIES };
  }

  expireAccessTokens(): void {
    this.accessTokens.clear();
  }

  requestsTo(path: string): RecordedRequest[] {
    return this.requests.filter((request) => request.path === path);
  }

  /** Lets the requests waiting at "/held" go on; later ones pass at once. */
  release(): void {
    this.holding = false;
    this.held.splice(0).forEach((resume) => resume());
  }

  heldCount(): number {
    return this.held.length;
  }

  async close(): Promise<void> {
    this.release();
    this.server.closeAllConnections();
    await new Promise<void>((resolve) => this.server.close(() => resolve()));
  }

  private issueTokens(): { accessToken: string; refreshToken: string } {
    const accessToken = `access-${randomUUID()}`;
    const refreshToken = `refresh-${randomUUID()}`;
    this.accessTokens.add(accessToken);
    this.refreshTokens.add(refreshToken);
    return { accessToken, refreshToken };
  }

  private async route(req: IncomingMessage, res: ServerResponse): Promise<void> {
    const path = req.url ?? "/";
    this.requests.push({ method: req.method ?? "GET", path, headers: req.headers });
    const body = await readBody(req);
    const key = `${req.method} ${path}`;

    if (key === "GET /health") return this.answerHealth(res);
    if (key === "POST /api/v1/auth/refresh") return this.answerRefresh(body, res);
    if (key === "GET /api/v1/plain-error")
      return send(res, 502, "text/html", "<h1>Bad Gateway</h1>");
    if (key === "GET /api/v1/held" && this.holding) {
      await new Promise<void>((resume) => this.held.push(resume));
    }
    if (!this.authorised(req, res)) return;

    switch (key) {
      case "GET /api/v1/whoami":
      case "GET /api/v1/held":
        return json(res, 200, {
          success: true,
          data: { userId: USER.id, companyId: req.headers["x-company-id"] ?? null },
        });
      case "POST /api/v1/echo":
        return json(res, 200, { success: true, data: { body: JSON.parse(body.toString()) } });
      case "POST /api/v1/upload":
        return json(res, 200, {
          success: true,
          data: { contentType: req.headers["content-type"] ?? null, size: body.length },
        });
      case "GET /api/v1/broken":
        return send(res, 500, "text/plain", "Internal Server Error");
      case "GET /api/v1/invalid":
        return json(res, 422, failure("VALIDATION_ERROR", "Name is required"));
      case "GET /api/v1/not-json":
        return send(res, 200, "text/plain", "ok");
      case "GET /api/v1/report.pdf":
        return send(res, 200, "application/pdf", "%PDF-1.7 test");
      case "POST /api/v1/export":
        return send(res, 200, "text/csv", `exported:${body.toString()}`);
      default:
        return json(res, 404, failure("NOT_FOUND", "Not found"));
    }
  }

  private authorised(req: IncomingMessage, res: ServerResponse): boolean {
    const token = /^Bearer (.+)$/.exec(req.headers.authorization ?? "")?.[1];
    if (!token || !this.accessTokens.has(token)) {
      json(res, 401, failure("UNAUTHORIZED", "Invalid or expired token"));
      return false;
    }
    const companyId = req.headers["x-company-id"];
    if (companyId !== undefined && !COMPANIES.some((company) => company.id === companyId)) {
      json(res, 403, failure("FORBIDDEN", "Not a member of this company"));
      return false;
    }
    return true;
  }

  private async answerRefresh(body: Buffer, res: ServerResponse): Promise<void> {
    this.refreshCount += 1;
    await new Promise((resolve) => setTimeout(resolve, this.refreshDelayMs));
    const request = refreshRequestSchema.safeParse(JSON.parse(body.toString()));
    if (
      this.refuseRefresh ||
      !request.success ||
      !this.refreshTokens.delete(request.data.refreshToken)
    ) {
      return json(res, 401, failure("INVALID_REFRESH_TOKEN", "Invalid refresh token"));
    }
    json(res, 200, { success: true, data: this.signIn() });
  }

  private answerHealth(res: ServerResponse): void {
    if (this.health === "hang") return; // accepted, never answered
    if (this.health === "down") return send(res, 503, "text/plain", "down");
    send(res, 200, "application/json", JSON.stringify({ status: "ok" }));
  }
}

const refreshRequestSchema = z.object({ refreshToken: z.string() });

function failure(code: string, message: string) {
  return { success: false, data: null, errors: [{ code, message }] };
}

function json(res: ServerResponse, status: number, value: unknown): void {
  send(res, status, "application/json", JSON.stringify(value));
}

function send(res: ServerResponse, status: number, type: string, body: string): void {
  res.writeHead(status, { "Content-Type": type });
  res.end(body);
}

async function readBody(req: IncomingMessage): Promise<Buffer> {
  const chunks: Buffer[] = [];
  for await (const chunk of req) chunks.push(chunk as Buffer);
  return Buffer.concat(chunks);
}
