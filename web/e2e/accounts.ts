import { execFileSync } from "node:child_process";
import { randomUUID } from "node:crypto";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { expect } from "vitest";
import { lastSignInCode } from "./outbox";

export interface Envelope<T> {
  success: boolean;
  data: T;
  errors: { code: string; message: string }[];
}

/** Calls the service from inside the page, as the client does. */
export async function callApi<T>(
  page: Page,
  method: string,
  path: string,
  body?: unknown,
  headers: Record<string, string> = {},
): Promise<{ status: number; envelope: Envelope<T> }> {
  return page.evaluate(
    async ({ method, path, body, headers }) => {
      const response = await fetch(`/api/v1${path}`, {
        method,
        headers: { "Content-Type": "application/json", ...headers },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      return { status: response.status, envelope: (await response.json()) as Envelope<T> };
    },
    { method, path, body, headers },
  );
}

/** Types a six-digit code into the code boxes. */
export async function typeCode(page: Page, code: string): Promise<void> {
  for (const [i, digit] of [...code].entries()) {
    await page.fill(`[aria-label="Digit ${i + 1}"]`, digit);
  }
}

/** Signs in through the sign-in screen (the page must show it) with the code from the outbox. */
export async function signInThroughScreen(page: Page, outboxPath: string, phone: string) {
  await page.waitForSelector("text=Enter your phone number to sign in");
  await page.fill("#phone", phone);
  await page.click("text=Send OTP");
  await page.waitForSelector("text=Enter the code sent to your");
  await typeCode(page, lastSignInCode(outboxPath, phone));
  await page.click("text=Verify & Sign In");
}

export interface ApiUser {
  userId: string;
  auth: Record<string, string>;
}

/** Signs in by calls alone (the page only lends its origin) and returns the user's bearer. */
export async function signInByApi(page: Page, outboxPath: string, phone: string): Promise<ApiUser> {
  const sent = await callApi(page, "POST", "/auth/send-otp", {
    phoneNumber: phone,
    channel: "sms",
  });
  expect(sent.status).toBe(200);
  const verified = await callApi<{ accessToken: string; user: { id: string } }>(
    page,
    "POST",
    "/auth/verify-otp",
    { phoneNumber: phone, otpCode: lastSignInCode(outboxPath, phone) },
  );
  expect(verified.status).toBe(200);
  return {
    userId: verified.envelope.data.user.id,
    auth: { Authorization: `Bearer ${verified.envelope.data.accessToken}` },
  };
}

export async function createCompanyByApi(page: Page, user: ApiUser, name: string): Promise<string> {
  const created = await callApi<{ id: string }>(page, "POST", "/companies", { name }, user.auth);
  expect(created.status).toBe(201);
  return created.envelope.data.id;
}

const sqlText = (value: string) => `'${value.replaceAll("'", "''")}'`;

/**
 * Adds a member to a company straight in the service's store: the team screens that invite
 * members are not part of these flows. A list of permissions makes the member a custom role.
 */
export function addMember(
  dataDir: string,
  companyId: string,
  userId: string,
  role: "Admin" | "Manager" | "Salesperson" | "Custom",
  permissions: readonly string[] = [],
): void {
  const now = Date.now();
  const statements: string[] = [];
  let customRoleId = "NULL";
  if (role === "Custom") {
    const id = randomUUID();
    customRoleId = sqlText(id);
    statements.push(
      `INSERT INTO custom_roles (id, company_id, name, permissions, created_at, updated_at) VALUES (${sqlText(id)}, ${sqlText(companyId)}, 'Limited', ${sqlText(permissions.join(","))}, ${now}, ${now});`,
    );
  }
  statements.push(
    `INSERT INTO company_members (company_id, user_id, role, custom_role_id, is_active, joined_at) VALUES (${sqlText(companyId)}, ${sqlText(userId)}, ${sqlText(role)}, ${customRoleId}, 1, ${now});`,
  );
  execFileSync("sqlite3", ["-cmd", ".timeout 10000", join(dataDir, "lumeno.db")], {
    input: statements.join("\n"),
  });
}
