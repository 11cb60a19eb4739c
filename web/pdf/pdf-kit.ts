import { jsPDF } from "jspdf";
import { autoTable, type CellInput, type Styles } from "jspdf-autotable";
import { formatGhs } from "@money/format";
import { FONT_FILES, type PdfFonts } from "./fonts";
import type { PdfImage, RenderModel } from "./render-model";
import { richTextLines } from "./rich-text";

export type Rgb = [number, number, number];
export const BLACK: Rgb = [0, 0, 0];
export const WHITE: Rgb = [255, 255, 255];
export const GREY: Rgb = [128, 128, 128];

/** One document being drawn: the writer, the page size and the template's margins. */
export interface Sheet {
  doc: jsPDF;
  width: number;
  height: number;
  /** Horizontal margin. */
  mx: number;
  /** Vertical margin. */
  my: number;
  /** Whether text is drawn slanted (the italic styles). */
  italic: boolean;
}

const FACE = "DejaVuSans";
// DejaVu Sans has no italic faces here: italics are the upright ones slanted by about 12 degrees,
// as on the service.
const ITALIC_SLANT = 0.21;

export function newSheet(
  width: number,
  height: number,
  mx: number,
  my: number,
  fonts: PdfFonts,
): Sheet {
  const doc = new jsPDF({
    unit: "mm",
    format: [width, height],
    orientation: width > height ? "landscape" : "portrait",
    compress: true,
  });
  doc.setProperties({ creator: "Lumeno" });
  doc.addFileToVFS(FONT_FILES.regular, fonts.regular);
  doc.addFileToVFS(FONT_FILES.bold, fonts.bold);
  doc.addFont(FONT_FILES.regular, FACE, "normal");
  doc.addFont(FONT_FILES.bold, FACE, "bold");
  doc.setFont(FACE, "normal");
  return { doc, width, height, mx, my, italic: false };
}

export const right = (s: Sheet): number => s.width - s.mx;

type FontStyle = "normal" | "bold" | "italic" | "bolditalic";

export function font(s: Sheet, size: number, style: FontStyle = "normal", color: Rgb = BLACK) {
  s.doc.setFont(FACE, style === "bold" || style === "bolditalic" ? "bold" : "normal");
  s.italic = style === "italic" || style === "bolditalic";
  s.doc.setFontSize(size);
  s.doc.setTextColor(...color);
}

export function text(
  s: Sheet,
  value: string,
  x: number,
  y: number,
  align: "left" | "center" | "right" = "left",
) {
  if (s.italic) {
    // jsPDF puts the slant after the move to the text's place, which would shift the text right
    // by the slant times its height above the page's foot; the matrix moves it back.
    const fromFoot = (s.height - y) * s.doc.internal.scaleFactor;
    const slant = s.doc.Matrix(1, 0, ITALIC_SLANT, 1, -ITALIC_SLANT * fromFoot, 0);
    s.doc.text(value, x, y, { align, angle: slant });
  } else {
    s.doc.text(value, x, y, { align });
  }
}

export function rule(s: Sheet, x1: number, y: number, x2: number, width: number, color: Rgb) {
  s.doc.setDrawColor(...color);
  s.doc.setLineWidth(width);
  s.doc.line(x1, y, x2, y);
}

export function fillRect(s: Sheet, x: number, y: number, w: number, h: number, color: Rgb) {
  s.doc.setFillColor(...color);
  s.doc.rect(x, y, w, h, "F");
}

/** An image's size inside a box, keeping its proportions. */
export function fitImage(
  image: PdfImage,
  boxWidth: number,
  boxHeight: number,
  fallback: { width: number; height: number },
): { width: number; height: number } {
  const natural =
    image.width > 0 && image.height > 0 ? { width: image.width, height: image.height } : fallback;
  const aspect = natural.width / natural.height;
  let width = boxWidth;
  let height = width / aspect;
  if (height > boxHeight) {
    height = boxHeight;
    width = height * aspect;
  }
  return { width, height };
}

export function imageFormat(dataUrl: string): "JPEG" | "PNG" {
  return dataUrl.startsWith("data:image/jpeg") || dataUrl.startsWith("data:image/jpg")
    ? "JPEG"
    : "PNG";
}

/** Draws an image; one the writer cannot read is left out rather than failing the document. */
export function drawImage(s: Sheet, image: PdfImage, x: number, y: number, w: number, h: number) {
  try {
    s.doc.addImage(image.dataUrl, imageFormat(image.dataUrl), x, y, w, h);
    return true;
  } catch {
    return false;
  }
}

/** Draws the logo fitted into the box at (x, y); answers its drawn size, or null without one. */
export function drawLogo(s: Sheet, m: RenderModel, x: number, y: number, w: number, h: number) {
  if (!m.logo) return null;
  const size = fitImage(m.logo, w, h, { width: 200, height: 200 });
  const drawX = x === -1 ? (s.width - size.width) / 2 : x;
  return drawImage(s, m.logo, drawX, y, size.width, size.height) ? size : null;
}

/** Starts a new page when a block that ends at `y + needed` would pass the bottom limit. */
export function roomFor(s: Sheet, y: number, needed: number): number {
  if (y + needed > s.height - s.my - 8) {
    s.doc.addPage([s.width, s.height], s.width > s.height ? "landscape" : "portrait");
    return s.my + 5;
  }
  return y;
}

/** Rich text at the left margin from baseline `y`; answers the baseline after the last line. */
export function drawRichText(s: Sheet, source: string, y: number, size: number): number {
  const doc = s.doc;
  const lineHeight = size * 0.55;
  const left = s.mx;
  const limit = right(s);
  for (const line of richTextLines(source)) {
    if (line.runs.length === 0 && line.prefix === "") {
      y += lineHeight * 0.6;
      continue;
    }
    y = roomFor(s, y, 0);
    const indentX = left + line.indent;
    if (line.prefix) {
      font(s, size);
      text(s, line.prefix, indentX, y, "right");
    }
    let x = indentX;
    for (const run of line.runs) {
      font(
        s,
        size,
        run.bold ? (run.italic ? "bolditalic" : "bold") : run.italic ? "italic" : "normal",
      );
      for (const word of run.text.split(/(?<= )/)) {
        if (word === "") continue;
        const width = doc.getTextWidth(word);
        if (x > indentX && x + doc.getTextWidth(word.trimEnd()) > limit) {
          y = roomFor(s, y + lineHeight, 0);
          x = indentX;
          if (word.trim() === "") continue;
        }
        const available = Math.max(10, limit - x);
        // A single word wider than the line is broken where it must be.
        const pieces = width > available ? doc.splitTextToSize(word, available) : [word];
        pieces.forEach((piece: string, i: number) => {
          if (i > 0) {
            y = roomFor(s, y + lineHeight, 0);
            x = indentX;
          }
          text(s, piece, x, y);
          const pieceWidth = doc.getTextWidth(piece);
          if (run.underline) rule(s, x, y + 0.5, x + doc.getTextWidth(piece.trimEnd()), 0.2, BLACK);
          x += pieceWidth;
        });
      }
    }
    y += lineHeight;
  }
  return y;
}

/** Notes, then terms, each under its bold heading; answers where drawing may continue. */
export function drawNotesAndTerms(s: Sheet, m: RenderModel, y: number): number {
  const blocks: [string, string, number][] = [
    ["Notes", m.notes, 6],
    ["Terms & Conditions", m.termsAndConditions, 4],
  ];
  for (const [heading, body, gap] of blocks) {
    if (body.trim() === "") continue;
    y = roomFor(s, y + gap, 0);
    font(s, 10, "bold");
    text(s, heading, s.mx, y);
    y = drawRichText(s, body, y + 5, 9);
  }
  return y;
}

/** The signature image with its caption, when switched on and present. */
export function drawSignature(s: Sheet, m: RenderModel, y: number): number {
  if (!m.settings.showSignature || !m.signature) return y;
  const size = fitImage(m.signature, 30, 15, { width: 200, height: 100 });
  y = roomFor(s, y + 8, size.height + 6);
  if (!drawImage(s, m.signature, s.mx, y, size.width, size.height)) return y;
  y += size.height + 2;
  font(s, 8, "normal", GREY);
  text(s, "Authorized Signature", s.mx, y);
  return y + 4;
}

/** The footer on every page: footer text, the maker's line and the page count. */
export function drawFooters(s: Sheet, m: RenderModel, size = 8, y = s.height - s.my + 2) {
  const count = s.doc.getNumberOfPages();
  for (let page = 1; page <= count; page += 1) {
    s.doc.setPage(page);
    const parts = [m.settings.footerText, "Generated by Lumeno", `Page ${page} of ${count}`];
    font(s, size, "normal", GREY);
    text(s, parts.filter(Boolean).join(" | "), s.width / 2, y, "center");
  }
}

export interface TableStyle {
  headFill: Rgb;
  headText: Rgb;
  headSize: number;
  bodySize: number;
  padding: number;
  bodyText?: Rgb;
  alternateFill?: Rgb;
  indexWidth?: number;
  headBottomBorder?: { width: number; color: Rgb };
}

/** The line table, continued on new pages as needed; answers the y where it ended. */
export function drawLineTable(s: Sheet, m: RenderModel, startY: number, style: TableStyle): number {
  const head: string[] = ["#", "Description", "Qty"];
  if (m.showFulfillment) head.push("Collected");
  head.push("Unit Price", "Tax", "Total");
  const body: CellInput[][] = m.lines.map((line) => {
    const row: CellInput[] = [String(line.index), line.description, line.quantity.toFixed(2)];
    if (m.showFulfillment) row.push(`${line.quantityFulfilled}/${line.quantity}`);
    row.push(
      formatGhs(line.unitPricePesewas),
      formatGhs(line.taxPesewas),
      formatGhs(line.totalPesewas),
    );
    return row;
  });
  const columnStyles: Record<number, Partial<Styles>> = {
    0: { cellWidth: style.indexWidth ?? 10, halign: "center" },
    2: { halign: "right" },
  };
  let col = 3;
  if (m.showFulfillment) columnStyles[col++] = { halign: "center" };
  columnStyles[col++] = { halign: "right" };
  columnStyles[col++] = { halign: "right" };
  columnStyles[col] = { halign: "right", fontStyle: "bold" };
  const headStyles: Partial<Styles> = {
    fillColor: style.headFill,
    textColor: style.headText,
    fontStyle: "bold",
    fontSize: style.headSize,
    cellPadding: style.padding,
  };
  if (style.headBottomBorder) {
    headStyles.lineWidth = { top: 0, right: 0, bottom: style.headBottomBorder.width, left: 0 };
    headStyles.lineColor = style.headBottomBorder.color;
  }
  autoTable(s.doc, {
    head: [head],
    body,
    startY,
    theme: "plain",
    margin: { left: s.mx, right: s.mx, top: s.my + 5, bottom: s.my + 8 },
    styles: { font: FACE, fontSize: style.bodySize, cellPadding: style.padding },
    headStyles,
    bodyStyles: { textColor: style.bodyText ?? BLACK },
    ...(style.alternateFill ? { alternateRowStyles: { fillColor: style.alternateFill } } : {}),
    columnStyles,
    // Each head cell keeps its column's alignment.
    didParseCell: (data) => {
      if (data.section === "head")
        data.cell.styles.halign = columnStyles[data.column.index]?.halign ?? "left";
    },
  });
  const last = (s.doc as unknown as { lastAutoTable?: { finalY?: number } }).lastAutoTable;
  return last?.finalY ?? startY;
}

export { formatGhs };
