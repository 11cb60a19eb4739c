// Barcode labels: the Code 128 drawing and the printed label page. The page is built from DOM
// nodes, never from markup: every text the labels carry (the item's name, its price) is a text
// node, and the barcode is an image of our own drawing, so nothing in a name can become markup
// or script. The print window is cut off from this page (no opener) and refuses all scripts.

export const MAX_COPIES = 100;

/** The copies field: not a number or below 1 gives 1; more than 100 gives 100. */
export function labelCopies(text: string): number {
  const n = Math.trunc(Number(text));
  if (!Number.isFinite(n) || text.trim() === "" || n < 1) return 1;
  return Math.min(n, MAX_COPIES);
}

/**
 * The barcode as a Code 128 SVG (module width 2, bars about 50 px high, its text under the bars
 * in size 14, margin 5), or null when the text cannot be encoded.
 */
export async function code128Svg(text: string): Promise<string | null> {
  if (text.trim() === "") return null;
  const { code128, drawingSVG } = await import("bwip-js/browser");
  try {
    return code128(
      {
        bcid: "code128",
        text,
        scale: 2,
        height: 8.8, // millimetres at 72 dpi: 50 px at scale 2
        includetext: true,
        textxalign: "center",
        textsize: 7, // 14 px at scale 2
        paddingwidth: 5,
        paddingheight: 5,
      },
      drawingSVG(),
    );
  } catch {
    return null;
  }
}

export function svgDataUrl(svg: string): string {
  return `data:image/svg+xml;base64,${btoa(unescape(encodeURIComponent(svg)))}`;
}

export interface LabelContent {
  name: string;
  price: string;
  /** The barcode image's address (a data URL of the SVG), or null for none. */
  barcodeImage: string | null;
}

const LABEL_CSS = `
@page { size: 50mm 30mm; margin: 2mm; }
body { margin: 0; font-family: sans-serif; }
.label { width: 46mm; padding: 2mm; box-sizing: border-box; margin: 0 auto; text-align: center;
  page-break-after: always; break-after: page; }
.label:last-child { page-break-after: auto; break-after: auto; }
.name { font-size: 9px; font-weight: bold; white-space: nowrap; overflow: hidden;
  text-overflow: ellipsis; margin-bottom: 2px; }
.barcode { width: 100%; max-height: 18mm; object-fit: contain; display: block; }
.price { font-size: 11px; font-weight: bold; margin-top: 2px; }
`;

/** Fills `doc` (an empty page) with one label per copy. */
export function buildLabelPage(doc: Document, content: LabelContent, copies: number): void {
  doc.title = "Barcode Labels";
  const policy = doc.createElement("meta");
  policy.httpEquiv = "Content-Security-Policy";
  policy.content = "default-src 'none'; img-src data:; style-src 'unsafe-inline'";
  doc.head.append(policy);
  const style = doc.createElement("style");
  style.textContent = LABEL_CSS;
  doc.head.append(style);
  doc.body.replaceChildren();
  for (let i = 0; i < copies; i += 1) {
    const label = doc.createElement("div");
    label.className = "label";
    const name = doc.createElement("div");
    name.className = "name";
    name.textContent = content.name;
    label.append(name);
    if (content.barcodeImage) {
      const image = doc.createElement("img");
      image.className = "barcode";
      image.alt = "";
      image.src = content.barcodeImage;
      label.append(image);
    }
    const price = doc.createElement("div");
    price.className = "price";
    price.textContent = content.price;
    label.append(price);
    doc.body.append(label);
  }
}

/**
 * Opens the 400 × 600 print window, fills it, prints it and closes it. A blocked window does
 * nothing.
 */
export function printLabels(content: LabelContent, copies: number, host: Window = window): void {
  const popup = host.open("", "_blank", "width=400,height=600");
  if (!popup) return;
  popup.opener = null;
  buildLabelPage(popup.document, content, copies);
  const images = Array.from(popup.document.images);
  const done = () => {
    popup.focus();
    popup.print();
    popup.close();
  };
  // Print once the barcode images are decoded, so they are on the paper.
  void Promise.all(images.map((img) => img.decode().catch(() => undefined))).then(done);
}
