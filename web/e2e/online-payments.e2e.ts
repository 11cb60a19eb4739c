import { mkdirSync } from "node:fs";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { ownerWithCompany, signInAndSync } from "./sign-in";
import { startFakeGateway, type FakeGateway } from "./fake-gateway";
import { removeServiceData, startOwnService, type OwnService } from "./own-service";
import { open, toast } from "./client-page";

// Online payments end to end: the payment gateway settings screen, a Mobile Money request that
// the gateway's stand-in confirms with a signed notification, and the same notification replayed.
// The service is this file's own: it is pointed at the stand-in.
const PHONE = "0204300001";
const SHOTS = "test-results";
const SECRET = "sk_test_e2e0123456789abcdef";

interface DocumentAnswer {
  id: string;
  invoiceNumber: string;
  status: string;
  totalPesewas: number;
  balancePesewas: number;
  payments: { amountPesewas: number; referenceNumber?: string }[];
}

interface Transaction {
  reference: string;
  status: string;
}

describe("online payments through the service and the payment gateway", () => {
  let gateway: FakeGateway;
  let service: OwnService;
  let browser: Browser;
  let context: BrowserContext;
  let page: Page;
  let owner: ApiUser;
  let companyId: string;
  let invoice: DocumentAnswer;
  let second: DocumentAnswer;
  const api = <T>(method: string, path: string, body?: unknown) =>
    callApi<T>(page, method, path, body, { ...owner.auth, "X-Company-Id": companyId });

  beforeAll(async () => {
    mkdirSync(SHOTS, { recursive: true });
    gateway = await startFakeGateway(2_000);
    service = await startOwnService(["--paystack-base-url", gateway.origin, "--otp-cooldown", "0"]);
    await gateway.control("POST", "/__fake/config", {
      notifyUrl: `${service.origin}/api/v1/paystack/webhook`,
    });
    browser = await launchBrowser();
    context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    page = await context.newPage();
    ({ owner, companyId } = await ownerWithCompany(page, service, PHONE, "Adwoa Provisions"));
    const party = await api<{ id: string }>("POST", "/parties", {
      name: "Yaw Mensah",
      type: "Customer",
      phone: "0244000111",
      email: "yaw@example.com",
    });
    const account = await api("POST", "/accounts", { name: "MoMo wallet", type: "MobileMoney" });
    expect(account.status).toBeLessThan(300);
    const create = async (description: string) => {
      const made = await api<{ id: string }>("POST", "/invoices", {
        documentType: "SaleInvoice",
        partyId: party.envelope.data.id,
        invoiceDate: "2026-05-02",
        dueDate: "2099-06-01",
        lineItems: [{ description, quantity: 1, unitPricePesewas: 5_000 }],
      });
      expect(made.status).toBeLessThan(300);
      return (await api<DocumentAnswer>("GET", `/invoices/${made.envelope.data.id}`)).envelope.data;
    };
    invoice = await create("Sugar 1kg");
    second = await create("Milo tin");

    await signInAndSync(page, service, PHONE, "/settings/payments");
  });
  afterAll(async () => {
    await browser.close();
    await service.stop();
    await gateway.stop();
    removeServiceData(service);
  });

  it("saves the gateway settings and never shows the secret again", async () => {
    await open(page, "/settings/payments");
    await page.waitForSelector("h1:has-text('Payment Gateway')");
    await page.waitForSelector("text=Find this in your Paystack Dashboard > Settings > API Keys.");
    await page.click("#paystack-enabled");
    await page.fill("#paystack-public-key", "pk_test_e2e0123456789");
    await page.fill("#paystack-secret-key", SECRET);
    await page.click("#momo-qr");
    await page.click("#paystack-enabled");
    await page.waitForSelector("text=Since Paystack is not enabled");
    await page.click("#paystack-enabled");
    await page.fill("#momo-number", "0241234567");
    await page.fill("#momo-name", "Adwoa Provisions");
    await page.screenshot({ path: `${SHOTS}/payment-settings-typed.png`, fullPage: true });
    await page.click("button:has-text('Save Settings')");
    await toast(page, "Payment settings saved");

    await page.waitForSelector("#paystack-secret-key[placeholder='Current key is set (hidden)']");
    await expect(page.inputValue("#paystack-secret-key")).resolves.toBe("");
    await expect(page.inputValue("#paystack-public-key")).resolves.toBe("");
    await expect(page.getAttribute("#paystack-public-key", "placeholder")).resolves.toBe(
      "Current: pk_test_...6789",
    );
    await page.screenshot({ path: `${SHOTS}/payment-settings-saved.png`, fullPage: true });
    const config = await api<Record<string, unknown>>("GET", "/paystack/config");
    expect(config.envelope.data).toMatchObject({
      paystackEnabled: true,
      hasSecretKey: true,
      mobileMoneyNumber: "0241234567",
    });
    expect(JSON.stringify(config.envelope)).not.toContain(SECRET);
  });

  it("a Mobile Money request confirmed by the gateway shows as paid", async () => {
    await open(page, `/invoices/${invoice.id}`);
    await page.waitForSelector(`h1:has-text('${invoice.invoiceNumber}')`);
    await page.click("button:has-text('MoMo Payment')");
    await page.waitForSelector("[role=dialog] >> text=Request MoMo Payment");
    await page.fill("#momo-amount", (invoice.balancePesewas / 100).toFixed(2));
    await page.waitForSelector("[role=dialog] >> text=MTN");
    await page.click("#momo-account");
    await page.click("[role=option]:has-text('MoMo wallet (MobileMoney)')");
    await page.screenshot({ path: `${SHOTS}/momo-dialog.png` });
    await page.click("[role=dialog] button:has-text('Send Prompt')");
    await page.waitForSelector(
      "[role=dialog] >> text=Waiting for customer to authorize payment on their phone...",
    );
    await page.screenshot({ path: `${SHOTS}/momo-dialog-waiting.png` });

    // The dialog polls every 5 s; the gateway confirms after 2 s.
    await page.waitForSelector("[role=dialog] >> text=Success", { timeout: 20_000 });
    await page.click("[role=dialog] button:has-text('Close')");
    await page.waitForSelector("span:text-is('Paid')", { timeout: 20_000 });
    await page.waitForSelector("text=Payment Transactions");
    await page.screenshot({ path: `${SHOTS}/online-payment-paid.png`, fullPage: true });

    const stored = await api<DocumentAnswer>("GET", `/invoices/${invoice.id}`);
    expect(stored.envelope.data).toMatchObject({ status: "Paid", balancePesewas: 0 });
    expect(stored.envelope.data.payments).toHaveLength(1);
  });

  it("a replayed notification does not pay twice", async () => {
    const listed = await api<Transaction[]>("GET", `/paystack/transactions/invoice/${invoice.id}`);
    const reference = listed.envelope.data[0]?.reference ?? "";
    expect(listed.envelope.data[0]?.status).toBe("Success");
    const resent = (await gateway.control("POST", `/__fake/resend/${reference}`)) as {
      serviceStatus: number;
    };
    expect(resent.serviceStatus).toBe(200);
    const forged = await callApi(
      page,
      "POST",
      "/paystack/webhook",
      {
        event: "charge.success",
        data: { reference, status: "success", amount: 100, currency: "GHS" },
      },
      { "x-paystack-signature": "0".repeat(128) },
    );
    expect(forged.status).toBe(401);
    const stored = await api<DocumentAnswer>("GET", `/invoices/${invoice.id}`);
    expect(stored.envelope.data.payments).toHaveLength(1);
    expect(stored.envelope.data.payments[0]?.referenceNumber).toBe(reference);
  });

  it("a card request opens only the gateway's https page and is paid when the customer pays", async () => {
    await open(page, `/invoices/${second.id}`);
    await page.waitForSelector(`h1:has-text('${second.invoiceNumber}')`);
    await page.click("button:has-text('Card Payment')");
    await page.waitForSelector(
      "[role=dialog] >> text=Generate a Paystack payment link for the customer.",
    );
    await page.fill("#card-amount", "20.00");
    await page.screenshot({ path: `${SHOTS}/card-dialog.png` });
    // The gateway's checkout page is out of reach here: the browser is answered in its place.
    await context.route("https://checkout.gateway.test/**", (route) =>
      route.fulfill({ contentType: "text/html", body: "<h1>Checkout</h1>" }),
    );
    const popup = context.waitForEvent("page");
    await page.click("[role=dialog] button[type=submit]");
    const opened = await popup;
    await opened.waitForLoadState();
    expect(opened.url()).toMatch(/^https:\/\/checkout\.gateway\.test\//);
    await opened.close();
    await page.waitForSelector("[role=dialog] >> text=Waiting for customer to complete payment...");
    await page.screenshot({ path: `${SHOTS}/card-dialog-waiting.png` });
    const listed = await api<Transaction[]>("GET", `/paystack/transactions/invoice/${second.id}`);
    await gateway.control("POST", `/__fake/pay/${listed.envelope.data[0]?.reference ?? ""}`);
    await page.waitForSelector("[role=dialog] >> text=Success", { timeout: 20_000 });
    const stored = await api<DocumentAnswer>("GET", `/invoices/${second.id}`);
    expect(stored.envelope.data).toMatchObject({ status: "PartiallyPaid" });
  });
});
