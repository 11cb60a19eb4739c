/**
 * DejaVu Sans, regular and bold: the faces the service's PDFs embed too. PDF's standard Helvetica
 * has no "Ɔ", "ɛ" or "₵", so Ghanaian names would print garbled. The two files ship with the
 * client (`public/fonts/`, with their licence) and are read only when the first PDF is made,
 * then kept for the page's lifetime; each document embeds the glyphs it uses.
 */
export interface PdfFonts {
  /** The files' bytes as binary strings, the form jsPDF's file store takes. */
  regular: string;
  bold: string;
}

export const FONT_FILES = { regular: "DejaVuSans.ttf", bold: "DejaVuSans-Bold.ttf" } as const;

/** Reads one of FONT_FILES by name. */
export type ReadFontFile = (name: string) => Promise<ArrayBuffer>;

/** The client's own copy, from the same origin as the page. */
export const fetchFontFile: ReadFontFile = async (name) => {
  const response = await fetch(`/fonts/${name}`);
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  return response.arrayBuffer();
};

function binaryString(buffer: ArrayBuffer): string {
  const bytes = new Uint8Array(buffer);
  let text = "";
  // In slices: one call with 700 kB of arguments would exceed the engine's argument limit.
  for (let i = 0; i < bytes.length; i += 0x8000)
    text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return text;
}

let loaded: Promise<PdfFonts> | null = null;

/**
 * Both faces, read on the first call and kept. A failed read is not kept, so the next document
 * tries again (the desktop reads its embedded files; a browser may have been offline).
 */
export function loadPdfFonts(read: ReadFontFile = fetchFontFile): Promise<PdfFonts> {
  loaded ??= Promise.all([read(FONT_FILES.regular), read(FONT_FILES.bold)]).then(
    ([regular, bold]) => ({ regular: binaryString(regular), bold: binaryString(bold) }),
    (error: unknown) => {
      loaded = null;
      throw new Error("Failed to generate PDF", { cause: error });
    },
  );
  return loaded;
}
