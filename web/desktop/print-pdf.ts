import { toBase64, toBlob, toBytes, type FileData } from "@desktop/bytes";
import { safeFileName } from "@desktop/file-name";
import { isDesktop } from "@desktop/is-desktop";

function printInBrowser(data: FileData): void {
  const url = URL.createObjectURL(toBlob(data, "application/pdf"));
  const view = window.open(url, "_blank");
  if (!view) return;
  view.addEventListener("load", () => view.print(), { once: true });
}

/**
 * Prints a PDF. In a browser it opens the PDF in a new window and prints it there; in the host it
 * writes the file into the host's temporary folder under a safe version of `fileName`,
 * replacing any file of that name, and hands it to "print_pdf". Host failures reject with the
 * host's text; the file stays in the temporary folder either way.
 */
export async function printPdf(data: FileData, fileName: string): Promise<void> {
  if (!isDesktop) {
    printInBrowser(data);
    return;
  }
  const { callHost } = await import("@desktop/host-bridge");
  const bytes = await toBytes(data);
  const folder = await callHost("path_temp_dir", {});
  const path = `${folder}${safeFileName(fileName)}`;
  await callHost("fs_write_file", { path, data: toBase64(bytes) });
  await callHost("print_pdf", { path });
}
