import { internationalPhoneNumber } from "@account/phone-number";
import { safeFileName } from "@desktop/file-name";
import { formatGhs } from "@money/format";
import { printedDate } from "./render-model";

export interface ShareSubject {
  invoiceNumber?: string | null;
  partyName?: string | null;
  dueDate?: string | null;
  totalPesewas?: number | string | null;
}

/** The PDF's file name: the document number made safe for any folder. */
export const pdfFileName = (invoiceNumber: string | null | undefined): string =>
  safeFileName(invoiceNumber ?? "");

/** The message a document is shared with. */
export function shareMessage(doc: ShareSubject, companyName: string | null | undefined): string {
  const due = doc.dueDate ? ` Due: ${printedDate(doc.dueDate)}.` : "";
  const total = formatGhs(Number(doc.totalPesewas ?? 0) || 0);
  return (
    `Hi ${doc.partyName ?? ""},\n\n` +
    `Please find ${doc.invoiceNumber ?? ""} for ${total}.${due}\n\n` +
    `From ${companyName ?? ""}`
  );
}

/**
 * A WhatsApp click-to-chat address. WhatsApp knows numbers only in international form: a local
 * "0244…" would open another chat or none, so the number goes in as "233244…". A recipient that is
 * no phone number opens the link without one, and WhatsApp asks whom to send the message to.
 */
export function whatsappUrl(recipient: string, message: string): string {
  const path = internationalPhoneNumber(recipient) ?? "";
  return `https://wa.me/${path}?text=${encodeURIComponent(message)}`;
}

/** A mail link; the recipient is encoded so that it cannot add headers or recipients. */
export function mailtoUrl(
  recipient: string,
  doc: ShareSubject,
  companyName: string | null | undefined,
  message: string,
): string {
  const to = encodeURIComponent(recipient.trim()).replace(/%40/g, "@");
  const subject = `${doc.invoiceNumber ?? ""} from ${companyName ?? ""}`;
  return `mailto:${to}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(message)}`;
}

/** Hands bytes to the browser as a download under `fileName`. */
export function browserDownload(bytes: Uint8Array, fileName: string): void {
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: "application/pdf" }));
  const anchor = document.createElement("a");
  anchor.href = url;
  anchor.download = fileName;
  anchor.style.display = "none";
  document.body.appendChild(anchor);
  anchor.click();
  anchor.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

/** Opens an address outside the application (a new window, or the mail program). */
export function openExternal(url: string): void {
  window.open(url, "_blank", "noopener,noreferrer");
}
