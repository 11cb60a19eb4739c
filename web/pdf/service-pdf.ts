import { apiClient, useOnlineStore } from "@api/session";
import type { InvoiceSettings } from "./render-model";

/** The service's rendering of a stored document in a template being tried out. */
export async function fetchPreviewPdf(
  documentId: string,
  template: string,
  settings: InvoiceSettings,
): Promise<Uint8Array> {
  const blob = await apiClient.postBlob(`/invoices/${encodeURIComponent(documentId)}/preview-pdf`, {
    template,
    settings,
  });
  return new Uint8Array(await blob.arrayBuffer());
}

/** The service's PDF of a stored document in the company's saved template. */
export async function fetchDocumentPdf(documentId: string): Promise<Uint8Array> {
  const blob = await apiClient.getBlob(`/invoices/${encodeURIComponent(documentId)}/pdf`);
  return new Uint8Array(await blob.arrayBuffer());
}

export const serviceReachable = (): boolean => useOnlineStore.getState().isOnline;
