import { afterEach, describe, expect, it, vi } from "vitest";
import { COMPANY, invoiceWithLines } from "./fixtures";
import { serveFontFiles } from "./testing/font-files";

vi.setConfig({ testTimeout: 60_000 });

const images = { logo: null, signature: null };
const fontRequests = (fetch: ReturnType<typeof serveFontFiles>) =>
  fetch.mock.calls.map(([input]) => String(input)).filter((url) => url.startsWith("/fonts/"));

describe("the PDF fonts", () => {
  afterEach(() => vi.restoreAllMocks());

  it("are read from the client's own files once, when the first document is made", async () => {
    vi.resetModules();
    const fetch = serveFontFiles();
    const { generateInvoicePdf } = await import("./generate-invoice-pdf");
    expect(fontRequests(fetch)).toEqual([]);
    await generateInvoicePdf(invoiceWithLines(1), COMPANY, { images });
    await generateInvoicePdf(invoiceWithLines(2), COMPANY, { images });
    expect(fontRequests(fetch)).toEqual(["/fonts/DejaVuSans.ttf", "/fonts/DejaVuSans-Bold.ttf"]);
  });

  it("are read again for the next document when reading them failed", async () => {
    vi.resetModules();
    const fetch = serveFontFiles();
    fetch.mockImplementationOnce(async () => new Response(null, { status: 503 }));
    const { generateInvoicePdf } = await import("./generate-invoice-pdf");
    await expect(generateInvoicePdf(invoiceWithLines(1), COMPANY, { images })).rejects.toThrow(
      "Failed to generate PDF",
    );
    const bytes = await generateInvoicePdf(invoiceWithLines(1), COMPANY, { images });
    expect(new TextDecoder().decode(bytes.slice(0, 5))).toBe("%PDF-");
    expect(fontRequests(fetch)).toHaveLength(4);
  });
});
