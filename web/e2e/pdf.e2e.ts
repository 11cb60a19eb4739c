import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { open } from "./client-page";
import { sharedService, ownerWithCompany, signInAndSync, signInAt } from "./sign-in";

const SHOTS = "/tmp/lumeno-e2e-shots";

describe("invoice template screen in Chromium against the service", () => {
  let browser: Browser;
  let page: Page;
  let owner: ApiUser;
  let headers: Record<string, string>;

  beforeAll(async () => {
    mkdirSync(SHOTS, { recursive: true });
    browser = await launchBrowser();
    page = await (await browser.newContext({ viewport: { width: 1400, height: 900 } })).newPage();
    const signedUp = await ownerWithCompany(page, sharedService(), "0201110051", "Esi's Pharmacy");
    owner = signedUp.owner;
    headers = { ...owner.auth, "X-Company-Id": signedUp.companyId };
    const party = await callApi<{ id: string }>(
      page,
      "POST",
      "/parties",
      { name: "Ama Serwaa", type: "Customer", phone: "0244000000" },
      headers,
    );
    const made = await callApi<{ invoiceNumber: string }>(
      page,
      "POST",
      "/invoices",
      {
        documentType: "SaleInvoice",
        partyId: party.envelope.data.id,
        invoiceDate: "2026-03-01",
        lineItems: [{ description: "Paracetamol 500mg", quantity: 3, unitPricePesewas: 1000 }],
      },
      headers,
    );
    expect(made.envelope.data.invoiceNumber).toBe("INV-0001");
    await signInAt(page, sharedService(), "0201110051", "/settings/invoice-template");
    await page.waitForSelector("text=Choose Template");
  });
  afterAll(async () => {
    await browser.close();
  });

  it("previews the first document on the device in the chosen template", async () => {
    await page.waitForSelector("text=Select a template or change a setting to see a preview");
    // The preview's bytes are read from the Blob behind its address: the content security policy
    // lets the page show blob: addresses in frames, not fetch them.
    await page.evaluate(() => {
      const original = URL.createObjectURL.bind(URL);
      const kept = new Map<string, Blob>();
      (window as unknown as { previewBlobs: Map<string, Blob> }).previewBlobs = kept;
      URL.createObjectURL = (object: Blob | MediaSource) => {
        const url = original(object);
        if (object instanceof Blob) kept.set(url, object);
        return url;
      };
    });
    await page.click("button[aria-pressed]:has-text('Modern')");
    const frame = page.locator('iframe[title="Invoice PDF Preview"]');
    await frame.waitFor({ timeout: 30_000 });
    const base64 = await frame.evaluate(async (element) => {
      const { previewBlobs } = window as unknown as { previewBlobs: Map<string, Blob> };
      const blob = previewBlobs.get((element as HTMLIFrameElement).src);
      if (!blob) throw new Error("the preview's address was not made from a Blob");
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let text = "";
      for (const b of bytes) text += String.fromCharCode(b);
      return btoa(text);
    });
    const file = `${SHOTS}/template-preview.pdf`;
    writeFileSync(file, Buffer.from(base64, "base64"));
    const text = execFileSync("pdftotext", ["-layout", file, "-"], { encoding: "utf8" });
    expect(text).toContain("INV-0001");
    expect(text).toContain("Ama Serwaa");
    expect(text).toContain("Paracetamol 500mg");
    expect(text).toContain("Esi's Pharmacy");
    await page.screenshot({ path: `${SHOTS}/invoice-template.png`, fullPage: true });
  });

  it("saves the template with its accent and settings", async () => {
    const accent = page.locator("#accent-color");
    await accent.fill("#dc262");
    await accent.pressSequentially("6");
    await page.click("button[role=switch]#show-website");
    await page.fill("#footer-text", "Thank you for your business!");
    await page.click("button:has-text('Save Template')");
    await page.locator("[data-sonner-toast]", { hasText: "Invoice template saved" }).waitFor();
    const saved = await callApi<{
      invoiceTemplate: string;
      invoiceSettings: Record<string, unknown>;
    }>(page, "GET", "/companies/current", undefined, headers);
    expect(saved.envelope.data.invoiceTemplate).toBe("Modern");
    expect(saved.envelope.data.invoiceSettings).toMatchObject({
      accentColor: "#dc2626",
      showCompanyWebsite: true,
      showCompanyEmail: false,
      footerText: "Thank you for your business!",
      paperSize: "A4",
    });
  });
});

describe("a document's PDF and WhatsApp link from the document view in Chromium", () => {
  let browser: Browser;
  let page: Page;
  let invoiceId: string;
  const fontRequests: string[] = [];

  beforeAll(async () => {
    mkdirSync(SHOTS, { recursive: true });
    browser = await launchBrowser();
    page = await (await browser.newContext({ acceptDownloads: true })).newPage();
    page.on("request", (request) => {
      if (new URL(request.url()).pathname.startsWith("/fonts/")) fontRequests.push(request.url());
    });
    const signedUp = await ownerWithCompany(page, sharedService(), "0201110052", "Abena Ventures");
    const headers = { ...signedUp.owner.auth, "X-Company-Id": signedUp.companyId };
    const party = await callApi<{ id: string }>(
      page,
      "POST",
      "/parties",
      { name: "Ɔkɔ Mensah", type: "Customer", phone: "0244 000 000" },
      headers,
    );
    const made = await callApi<{ id: string }>(
      page,
      "POST",
      "/invoices",
      {
        documentType: "SaleInvoice",
        partyId: party.envelope.data.id,
        invoiceDate: "2026-03-01",
        lineItems: [{ description: "Ɛsi's ₵5 top-up", quantity: 2, unitPricePesewas: 500 }],
      },
      headers,
    );
    invoiceId = made.envelope.data.id;
    await signInAndSync(page, sharedService(), "0201110052", "/invoices");
  });
  afterAll(async () => {
    await browser.close();
  });

  it("reads the fonts only for the first PDF, which prints the party's name as written", async () => {
    await open(page, `/invoices/${invoiceId}`);
    await page.waitForSelector("text=Ɔkɔ Mensah");
    expect(fontRequests).toEqual([]);
    const download = page.waitForEvent("download");
    await page.click("button[aria-label='Download PDF']");
    const file = `${SHOTS}/ghanaian-invoice.pdf`;
    await (await download).saveAs(file);
    const text = execFileSync("pdftotext", ["-layout", file, "-"], { encoding: "utf8" });
    expect(text).toContain("Ɔkɔ Mensah");
    expect(text).toContain("Ɛsi's ₵5 top-up");
    expect(fontRequests.map((url) => new URL(url).pathname).sort()).toEqual([
      "/fonts/DejaVuSans-Bold.ttf",
      "/fonts/DejaVuSans.ttf",
    ]);
  });

  it("opens the customer's WhatsApp chat at the number's international form", async () => {
    await page.evaluate(() => {
      // No share sheet in this browser: the click-to-chat link is what opens.
      Object.assign(navigator, { share: undefined, canShare: undefined });
    });
    await page.click("button:has-text('Share')");
    expect(await page.inputValue("#share-recipient")).toBe("0244 000 000");
    // WhatsApp itself is not reachable from here: the link it is asked for is answered locally.
    const chats: URL[] = [];
    await page.context().route("https://wa.me/**", async (route) => {
      chats.push(new URL(route.request().url()));
      await route.fulfill({ contentType: "text/plain", body: "chat" });
    });
    const download = page.waitForEvent("download");
    await page.click("button:has-text('Share via WhatsApp')");
    await download;
    await expect.poll(() => chats.length).toBe(1);
    expect(chats[0]?.pathname).toBe("/233244000000");
    expect(chats[0]?.searchParams.get("text")).toMatch(/^Hi Ɔkɔ Mensah,/);
  });
});
