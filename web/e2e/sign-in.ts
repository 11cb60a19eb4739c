import type { Page } from "playwright-core";
import { inject } from "vitest";
import { createCompanyByApi, signInByApi, signInThroughScreen, type ApiUser } from "./accounts";

/** Where a flow's service listens and where it writes the sign-in codes it sends. */
export interface ServiceAt {
  origin: string;
  outboxPath: string;
}

/** The service that the flows share (the global setup starts it). */
export function sharedService(): ServiceAt {
  return { origin: inject("baseUrl"), outboxPath: inject("outboxPath") };
}

/** A new owner signed in by calls, with a company of their own; the page lends its origin. */
export async function ownerWithCompany(
  page: Page,
  service: ServiceAt,
  phone: string,
  companyName: string,
): Promise<{ owner: ApiUser; companyId: string }> {
  await page.goto(service.origin);
  const owner = await signInByApi(page, service.outboxPath, phone);
  return { owner, companyId: await createCompanyByApi(page, owner, companyName) };
}

/** Opens `path` signed out and signs in there through the screens with the code from the outbox. */
export async function signInAt(page: Page, service: ServiceAt, phone: string, path = "/") {
  await page.goto(`${service.origin}${path}`);
  await signInThroughScreen(page, service.outboxPath, phone);
}

/** Signs in at `path` through the screens and waits until the company's data has synced. */
export async function signInAndSync(page: Page, service: ServiceAt, phone: string, path = "/") {
  await signInAt(page, service, phone, path);
  await page.waitForSelector("text=Synced");
}

/** Names the first business on the screen that a user without one lands on after signing in. */
export async function createBusinessThroughScreen(page: Page, name: string) {
  await page.waitForURL("**/select-company");
  await page.fill("#business-name", name);
  await page.click("text=Create Business");
}
