import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { sharedService, ownerWithCompany, signInAndSync } from "./sign-in";
import { open, toast } from "./client-page";

// The actions only the service performs, taken from the document view: each answer is the
// service's, and the device shows the changed or new document once it has it.

const PHONE = "0201230088";

interface DocumentAnswer {
  id: string;
  invoiceNumber: string;
  status: string;
  documentType: string;
  convertedFromId?: string | null;
}

describe("document actions from the view against the service", () => {
  let browser: Browser;
  let page: Page;
  let owner: ApiUser;
  let companyId: string;
  let invoice: DocumentAnswer;
  let estimate: DocumentAnswer;
  const api = <T>(method: string, path: string, body?: unknown) =>
    callApi<T>(page, method, path, body, { ...owner.auth, "X-Company-Id": companyId });
  const read = async (id: string) =>
    (await api<DocumentAnswer>("GET", `/invoices/${id}`)).envelope.data;

  beforeAll(async () => {
    browser = await launchBrowser();
    page = await (await browser.newContext({ viewport: { width: 1280, height: 900 } })).newPage();
    ({ owner, companyId } = await ownerWithCompany(
      page,
      sharedService(),
      PHONE,
      "Abena Wholesale",
    ));
    const party = await api<{ id: string }>("POST", "/parties", {
      name: "Yaw Mensah",
      type: "Customer",
    });
    const create = async (documentType: string) => {
      const made = await api<{ id: string }>("POST", "/invoices", {
        documentType,
        partyId: party.envelope.data.id,
        invoiceDate: "2026-05-02",
        lineItems: [{ description: "Rice 25kg", quantity: 1, unitPricePesewas: 40_000 }],
      });
      expect(made.status).toBeLessThan(300);
      return read(made.envelope.data.id);
    };
    invoice = await create("SaleInvoice");
    estimate = await create("Estimate");
    await signInAndSync(page, sharedService(), PHONE, "/invoices");
  });
  afterAll(async () => {
    await browser.close();
  });

  it("marks a draft invoice as sent, then makes a credit note from it", async () => {
    await open(page, `/invoices/${invoice.id}`);
    await page.waitForSelector(`h1:has-text('${invoice.invoiceNumber}')`);
    // A draft takes no credit note.
    await expect(page.locator("button:text-is('Credit Note')").count()).resolves.toBe(0);
    await page.click("button:text-is('Mark as Sent')");
    await toast(page, "Invoice marked as sent");
    await expect(read(invoice.id)).resolves.toMatchObject({ status: "Sent" });

    await page.click("button:text-is('Credit Note')");
    await toast(page, "Credit note CN-");
    await page.waitForURL(/\/credit-notes\/[^/]+$/);
    const noteId = new URL(page.url()).pathname.split("/").pop() ?? "";
    const note = await read(noteId);
    expect(note).toMatchObject({ documentType: "CreditNote", convertedFromId: invoice.id });
    await page.waitForSelector(`h1:has-text('${note.invoiceNumber}')`);
  });

  it("converts a sent estimate to an invoice and the estimate reads Converted", async () => {
    await open(page, `/invoices/${estimate.id}`);
    await page.waitForSelector(`h1:has-text('${estimate.invoiceNumber}')`);
    await page.click("button:text-is('Mark as Sent')");
    await toast(page, "Estimate marked as sent");
    await page.click("button:text-is('Convert to Invoice')");
    await toast(page, "Converted to Invoice INV-");
    await page.waitForURL((url) => !url.pathname.endsWith(estimate.id));
    const madeId = new URL(page.url()).pathname.split("/").pop() ?? "";
    await expect(read(madeId)).resolves.toMatchObject({
      documentType: "SaleInvoice",
      status: "Draft",
      convertedFromId: estimate.id,
    });
    await expect(read(estimate.id)).resolves.toMatchObject({ status: "Converted" });

    // The device hears of the conversion: the estimate offers no further conversion.
    await open(page, `/invoices/${estimate.id}`);
    await page.waitForSelector("text=Converted");
    await expect(page.locator("button:text-is('Convert to Invoice')").count()).resolves.toBe(0);
  });
});
