// A safe file name from outside input such as a document number, which must
// never steer a write outside the folder it is meant for.

const forbidden = new Set([...'\\/:*?"<>|']);
const isForbidden = (c: string): boolean =>
  forbidden.has(c) || c.charCodeAt(0) < 32 || c === "\u007f";
const reserved = /^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\..*)?$/i;

/**
 * Replaces \ / : * ? " < > | and control characters with "_", trims trailing dots and spaces,
 * prefixes "_" to reserved device names and makes sure the name ends in `extension`.
 * Apostrophes and other characters stay.
 */
export function safeFileName(name: string, extension = ".pdf"): string {
  let base = [...name]
    .map((c) => (isForbidden(c) ? "_" : c))
    .join("")
    .replace(/[. ]+$/, "");
  if (base.toLowerCase().endsWith(extension)) base = base.slice(0, -extension.length);
  base = base.replace(/[. ]+$/, "");
  if (base === "" || base === "." || base === "..") base = "document";
  if (reserved.test(base)) base = `_${base}`;
  return `${base}${extension}`;
}
