import { describe, expect, it } from "vitest";
import { mailtoUrl, pdfFileName, shareMessage, whatsappUrl } from "./share-links";

const doc = {
  invoiceNumber: "INV-0042",
  partyName: "Kofi",
  dueDate: "2026-03-31",
  totalPesewas: 123450,
};

describe("share texts and links", () => {
  it("writes the message with and without a due date", () => {
    expect(shareMessage(doc, "Adom Ltd")).toBe(
      "Hi Kofi,\n\nPlease find INV-0042 for GHS 1234.50. Due: 2026-03-31.\n\nFrom Adom Ltd",
    );
    expect(shareMessage({ ...doc, dueDate: null }, null)).toBe(
      "Hi Kofi,\n\nPlease find INV-0042 for GHS 1234.50.\n\nFrom ",
    );
  });

  it.each([
    ["+233 20 123 4567", "233201234567"],
    ["0244 000 000", "233244000000"],
    ["024-400-0000", "233244000000"],
    ["+234 803 123 4567", "2348031234567"],
    ["", ""],
    ["024400000", ""],
    ["233/../x?y=1&z", ""],
  ])("puts %j into the WhatsApp path as %j", (recipient, path) => {
    const url = new URL(whatsappUrl(recipient, "Hi & bye"));
    expect(url.pathname).toBe(`/${path}`);
    expect(url.searchParams.get("text")).toBe("Hi & bye");
    expect([...url.searchParams.keys()]).toEqual(["text"]);
  });

  it("encodes the mail recipient so it cannot add recipients or headers", () => {
    const url = mailtoUrl("a@b.com?bcc=x@y.com", doc, "Adom & Co", "Line 1\nLine 2");
    expect(url.startsWith("mailto:a@b.com%3Fbcc%3Dx@y.com?subject=")).toBe(true);
    const query = new URLSearchParams(url.slice(url.indexOf("?") + 1));
    expect(query.get("subject")).toBe("INV-0042 from Adom & Co");
    expect(query.get("body")).toBe("Line 1\nLine 2");
    expect([...query.keys()]).toEqual(["subject", "body"]);
  });

  it.each([
    ["INV-0042", "INV-0042.pdf"],
    [`../INV-'0042"`, `.._INV-'0042_.pdf`],
    ["CON", "_CON.pdf"],
    [null, "document.pdf"],
  ])("names the file for %j %j", (number, name) => {
    expect(pdfFileName(number)).toBe(name);
  });
});
