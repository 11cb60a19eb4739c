import { Download, Printer, Share2 } from "lucide-react";
import { useState } from "react";
import { useCompanySettings } from "@account/company-settings";
import { printPdf } from "@desktop/print-pdf";
import { saveFile } from "@desktop/save-file";
import { Button } from "@ui/button";
import { notify } from "@ui/toaster";
import type { PdfCompany, PdfDocument } from "./render-model";
import { pdfFileName } from "./share-links";
import { ShareDialog } from "./share-dialog";

/** The PDF writer is loaded when a document is first rendered, not with the screen. */
async function renderDocument(document: PdfDocument, company: PdfCompany | null) {
  const { generateInvoicePdf } = await import("./generate-invoice-pdf");
  return generateInvoicePdf(document, company);
}

const message = (error: unknown) =>
  error instanceof Error && error.message ? error.message : "Failed to generate PDF";

export interface DocumentShareActionsProps {
  /** The document record as the view holds it, with its lines. */
  document: PdfDocument;
  /** The company settings; the selected company's are read when not given. */
  company?: PdfCompany | null;
}

/** The document view's "Download PDF", "Print" and "Share" buttons. */
export function DocumentShareActions({ document, company }: DocumentShareActionsProps) {
  const settings = useCompanySettings();
  const owner = company ?? (settings.data as PdfCompany | undefined) ?? null;
  const [busy, setBusy] = useState(false);
  const [sharing, setSharing] = useState(false);
  const fileName = pdfFileName(document.invoiceNumber);

  const run = async (deliver: (bytes: Uint8Array) => Promise<unknown>) => {
    setBusy(true);
    try {
      const bytes = await renderDocument(document, owner);
      await deliver(bytes);
    } catch (error) {
      notify.error(message(error));
    } finally {
      setBusy(false);
    }
  };

  return (
    <>
      <Button
        variant="outline"
        size="icon"
        title="Download PDF"
        aria-label="Download PDF"
        disabled={busy}
        onClick={() =>
          void run((bytes) => saveFile(bytes, fileName, [{ name: "PDF", extensions: ["pdf"] }]))
        }
      >
        <Download />
      </Button>
      <Button
        variant="outline"
        size="icon"
        title="Print"
        aria-label="Print"
        disabled={busy}
        onClick={() => void run((bytes) => printPdf(bytes, fileName))}
      >
        <Printer />
      </Button>
      <Button variant="outline" onClick={() => setSharing(true)}>
        <Share2 />
        Share
      </Button>
      {sharing && (
        <ShareDialog
          document={document}
          company={owner}
          onOpenChange={(open) => setSharing(open)}
          produce={() => renderDocument(document, owner)}
        />
      )}
    </>
  );
}
