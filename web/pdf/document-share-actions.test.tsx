import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// Rendering a PDF on a busy machine takes a few seconds.
vi.setConfig({ testTimeout: 30_000 });
const slow = { timeout: 20_000 };
import { installFakeHost, type FakeHost } from "@desktop/fake-host";
import { COMPANY, invoiceWithLines } from "./fixtures";
import { serveFontFiles } from "./testing/font-files";

const wrap = (node: ReactNode) =>
  render(<QueryClientProvider client={new QueryClient()}>{node}</QueryClientProvider>);

const company = { ...COMPANY, logoUrl: null, signatureUrl: null };

describe("document share actions on the desktop", () => {
  let host: FakeHost;
  let fonts: ReturnType<typeof serveFontFiles>;
  beforeEach(() => {
    host = installFakeHost();
    fonts = serveFontFiles();
    vi.resetModules();
  });
  afterEach(() => {
    host.remove();
    fonts.mockRestore();
  });

  it("prints a document whose number climbs folders from the temporary folder only", async () => {
    const { DocumentShareActions } = await import("./document-share-actions");
    const doc = invoiceWithLines(2, `../../Startup/INV-'0042"`);
    wrap(<DocumentShareActions document={doc} company={company} />);
    fireEvent.click(screen.getByRole("button", { name: "Print" }));
    await waitFor(() => expect(host.calls.map((c) => c.command)).toContain("print_pdf"), slow);
    const path = `/tmp/com.lumeno.desktop-1000/.._.._Startup_INV-'0042_.pdf`;
    expect([...host.files.keys()]).toEqual([path]);
    expect(atob(host.files.get(path) ?? "").startsWith("%PDF-")).toBe(true);
    expect(host.calls.at(-1)).toEqual({ command: "print_pdf", args: { path } });
  });

  it("saves through the save box with the PDF filter and the number as name", async () => {
    const { DocumentShareActions } = await import("./document-share-actions");
    wrap(<DocumentShareActions document={invoiceWithLines(1)} company={company} />);
    fireEvent.click(screen.getByRole("button", { name: "Download PDF" }));
    await waitFor(() => expect(host.files.has("/home/user/Saved.pdf")).toBe(true), slow);
    expect(host.calls[0]).toEqual({
      command: "dialog_save",
      args: { defaultPath: "INV-0042.pdf", filters: [{ name: "PDF", extensions: ["pdf"] }] },
    });
  });
});

describe("share dialog", () => {
  let opened: string[];
  beforeEach(() => {
    vi.resetModules();
    serveFontFiles();
    opened = [];
    vi.spyOn(window, "open").mockImplementation((url) => {
      opened.push(String(url));
      return null;
    });
    URL.createObjectURL = vi.fn(() => "blob:pdf");
    URL.revokeObjectURL = vi.fn();
  });
  afterEach(() => vi.restoreAllMocks());

  it("fills recipient and message per tab and restores the message on a tab change", async () => {
    const { DocumentShareActions } = await import("./document-share-actions");
    wrap(<DocumentShareActions document={invoiceWithLines(1)} company={company} />);
    fireEvent.click(screen.getByRole("button", { name: "Share" }));
    expect(screen.getByText("Share INV-0042")).toBeTruthy();
    const recipient = screen.getByLabelText("Phone Number") as HTMLInputElement;
    expect(recipient.value).toBe("0244000000");
    const message = screen.getByLabelText("Message") as HTMLTextAreaElement;
    fireEvent.change(message, { target: { value: "edited" } });
    fireEvent.mouseDown(screen.getByRole("tab", { name: "Email" }));
    expect((screen.getByLabelText("Email Address") as HTMLInputElement).value).toBe(
      "kofi@example.com",
    );
    expect((screen.getByLabelText("Message") as HTMLTextAreaElement).value).toMatch(
      /^Hi Kofi Mensah Stores,\n\nPlease find INV-0042 for GHS /,
    );
  });

  it("falls back to the click-to-chat link and a download when files cannot be shared", async () => {
    const { DocumentShareActions } = await import("./document-share-actions");
    wrap(<DocumentShareActions document={invoiceWithLines(1)} company={company} />);
    fireEvent.click(screen.getByRole("button", { name: "Share" }));
    fireEvent.change(screen.getByLabelText("Phone Number"), {
      target: { value: "+233 20 123 4567" },
    });
    const clicked = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(() => {});
    fireEvent.click(screen.getByRole("button", { name: "Share via WhatsApp" }));
    await waitFor(() => expect(clicked).toHaveBeenCalled(), slow);
    expect(opened[0]).toMatch(/^https:\/\/wa\.me\/233201234567\?text=Hi%20Kofi/);
    await waitFor(() => expect(screen.queryByText("Share INV-0042")).toBeNull());
  });
});
