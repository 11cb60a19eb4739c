import { useEffect, useMemo, useRef, useState } from "react";
import { useEntityList, useEntityRecord } from "@data/entity-hooks";
import type { PdfCompany, PdfDocument } from "../render-model";
import { fetchPreviewPdf, serviceReachable } from "../service-pdf";
import type { TemplateChoice } from "./template-settings";

type PreviewState =
  { kind: "waiting" } | { kind: "busy" } | { kind: "ready"; url: string } | { kind: "failed" };

/** The company's first document, with its lines, to preview templates on. */
function useFirstDocument(): { document: PdfDocument | null; none: boolean } {
  const list = useEntityList("invoices", { page: 1, pageSize: 1 });
  const first = list.data?.rows[0];
  const id = typeof first?.["id"] === "string" ? first["id"] : "";
  const record = useEntityRecord("invoices", id);
  const whole = record.data;
  const document = useMemo((): PdfDocument | null => {
    if (!first || !whole) return null;
    // The list row carries the party's name when the record alone does not.
    return {
      ...(first as PdfDocument),
      ...(whole as PdfDocument),
      partyName: String(whole["partyName"] ?? first["partyName"] ?? ""),
    };
  }, [first, whole]);
  return { document, none: list.data !== undefined && !first };
}

/** Draws the preview on this device (offline, or a document the service does not hold yet). */
async function devicePreview(
  document: PdfDocument,
  company: PdfCompany,
  choice: TemplateChoice,
): Promise<Uint8Array> {
  const { generateInvoicePdf } = await import("../generate-invoice-pdf");
  return generateInvoicePdf(document, {
    ...company,
    invoiceTemplate: choice.template,
    invoiceSettings: choice.settings,
  });
}

/** The service renders the preview while it is reachable; otherwise, or when it fails, the device. */
async function previewBytes(
  document: PdfDocument,
  company: PdfCompany,
  choice: TemplateChoice,
): Promise<Uint8Array> {
  if (document.id && serviceReachable()) {
    try {
      return await fetchPreviewPdf(document.id, choice.template, choice.settings);
    } catch {
      // Falls through to the device's rendering of the same record.
    }
  }
  return devicePreview(document, company, choice);
}

/**
 * "PDF Preview": 500 ms after the last change, the first document in the chosen template and
 * settings, rendered by the service (POST /invoices/:id/preview-pdf) or, offline, on the device.
 */
export function TemplatePreview({
  company,
  choice,
  changes,
}: {
  company: PdfCompany;
  choice: TemplateChoice;
  /** Counts the user's changes; the preview waits for the first. */
  changes: number;
}) {
  const { document, none } = useFirstDocument();
  const [state, setState] = useState<PreviewState>({ kind: "waiting" });
  const urlRef = useRef<string | null>(null);

  useEffect(() => {
    if (changes === 0 || !document) return;
    let cancelled = false;
    const timer = setTimeout(() => {
      setState({ kind: "busy" });
      previewBytes(document, company, choice)
        .then((bytes) => {
          if (cancelled) return;
          const url = URL.createObjectURL(
            new Blob([bytes as BlobPart], { type: "application/pdf" }),
          );
          if (urlRef.current) URL.revokeObjectURL(urlRef.current);
          urlRef.current = url;
          setState({ kind: "ready", url });
        })
        .catch(() => {
          if (!cancelled) setState({ kind: "failed" });
        });
    }, 500);
    return () => {
      cancelled = true;
      clearTimeout(timer);
    };
  }, [changes, document, company, choice]);

  useEffect(
    () => () => {
      if (urlRef.current) URL.revokeObjectURL(urlRef.current);
    },
    [],
  );

  let body;
  if (none) body = "No invoices found. Create an invoice first to preview templates.";
  else if (state.kind === "failed") body = "Failed to load PDF preview.";
  else if (state.kind === "waiting")
    body = "Select a template or change a setting to see a preview";
  else if (state.kind === "busy") body = "Loading preview...";
  return (
    <div className="flex min-h-[36rem] flex-col rounded-md border border-border bg-muted/30">
      {state.kind === "ready" && !none ? (
        <iframe
          title="Invoice PDF Preview"
          src={state.url}
          className="min-h-[36rem] w-full flex-1"
        />
      ) : (
        <p className="m-auto max-w-xs p-6 text-center text-sm text-muted-foreground">{body}</p>
      )}
    </div>
  );
}
