import { toBase64, toBlob, toBytes, type FileData } from "@desktop/bytes";
import { isDesktop } from "@desktop/is-desktop";

export interface FileFilter {
  name: string;
  /** Extensions without dots. */
  extensions: string[];
}

/** The save box's filters for a default name when the caller gives none. */
export function filtersForName(defaultName: string): FileFilter[] {
  const dot = defaultName.lastIndexOf(".");
  const extension = dot === -1 ? "" : defaultName.slice(dot + 1).toLowerCase();
  switch (extension) {
    case "pdf":
      return [{ name: "PDF", extensions: ["pdf"] }];
    case "xlsx":
      return [{ name: "Excel", extensions: ["xlsx"] }];
    case "csv":
      return [{ name: "CSV", extensions: ["csv"] }];
    default:
      return [];
  }
}

function download(data: FileData, defaultName: string): void {
  const url = URL.createObjectURL(toBlob(data));
  const anchor = document.createElement("a");
  anchor.href = url;
  anchor.download = defaultName;
  anchor.style.display = "none";
  document.body.appendChild(anchor);
  anchor.click();
  anchor.remove();
  URL.revokeObjectURL(url);
}

/**
 * Saves a file: in a browser as a download (resolves true once the link was clicked); in the
 * host through the save box, resolving false when the user cancels and rejecting with the host's
 * text when the write fails.
 */
export async function saveFile(
  data: FileData,
  defaultName: string,
  filters?: FileFilter[],
): Promise<boolean> {
  if (!isDesktop) {
    download(data, defaultName);
    return true;
  }
  const { callHost } = await import("@desktop/host-bridge");
  const path = await callHost("dialog_save", {
    defaultPath: defaultName,
    filters: filters ?? filtersForName(defaultName),
  });
  if (path === null) return false;
  const bytes = await toBytes(data);
  await callHost("fs_write_file", { path, data: toBase64(bytes) });
  return true;
}
