import {
  companyLines,
  headingDetailLines,
  hexToRgb,
  pageSize,
  totalRows,
  type RenderModel,
} from "../render-model";
import {
  BLACK,
  GREY,
  WHITE,
  drawFooters,
  drawLineTable,
  drawLogo,
  drawNotesAndTerms,
  drawSignature,
  fillRect,
  font,
  newSheet,
  right,
  roomFor,
  rule,
  text,
  type Rgb,
  type Sheet,
} from "../pdf-kit";
import type { PdfFonts } from "../fonts";

const LIGHT_RULE: Rgb = [220, 220, 220];
const ROW_FILL: Rgb = [245, 245, 245];

/** The party block; answers the y below its last line. */
function drawParty(
  s: Sheet,
  m: RenderModel,
  y: number,
  look: "plain" | "minimal" = "plain",
): number {
  if (look === "minimal") {
    font(s, 8, "bold", GREY);
    text(s, "Bill To", s.mx, y);
    y += 4;
    font(s, 9, "normal", BLACK);
    text(s, m.partyName, s.mx, y);
    if (m.partyPhone) {
      y += 3.5;
      font(s, 9, "normal", GREY);
      text(s, `Tel: ${m.partyPhone}`, s.mx, y);
    }
    return y;
  }
  font(s, 10, "bold", BLACK);
  text(s, "Bill To:", s.mx, y);
  y += 5;
  font(s, 10, "normal", BLACK);
  text(s, m.partyName, s.mx, y);
  if (m.partyPhone) {
    y += 4;
    text(s, `Tel: ${m.partyPhone}`, s.mx, y);
  }
  return y;
}

interface TotalsLook {
  width: number;
  size: number;
  step: number;
  totalSize: number;
  totalStep: number;
  /** "rule": a rule above the total; "bar": the total on a filled accent bar. */
  total: "rule" | "bar";
  ruleColor?: Rgb;
  ruleWidth?: number;
  accent?: Rgb;
  /** Branded draws an accent rule across before the bar. */
  accentRule?: boolean;
}

function drawTotals(s: Sheet, m: RenderModel, y: number, look: TotalsLook): number {
  const rows = totalRows(m, { covid: (rate) => `COVID Levy (${rate}%)` });
  const needed = rows.length * look.step + look.totalStep + 4;
  y = roomFor(s, y, needed);
  const left = right(s) - look.width;
  const end = right(s);
  for (const row of rows) {
    const value = row.value;
    if (row.kind === "total") {
      if (look.total === "rule") {
        rule(
          s,
          left,
          y - look.size * 0.35 - 1,
          end,
          look.ruleWidth ?? 0.3,
          look.ruleColor ?? BLACK,
        );
        y += 2;
        font(s, look.totalSize, "bold");
        text(s, row.label, left, y);
        text(s, value, end, y, "right");
        y += look.totalStep;
      } else {
        const accent = look.accent ?? BLACK;
        y += 2;
        if (look.accentRule) rule(s, left, y - 6.5, end, 0.5, accent);
        fillRect(s, left - 2, y - 5.5, 87, 8, accent);
        font(s, look.totalSize, "bold", WHITE);
        text(s, row.label, left, y);
        text(s, value, end - 1, y, "right");
        y += look.totalStep;
      }
      continue;
    }
    font(s, look.size, row.kind === "balance" ? "bold" : "normal", BLACK);
    text(s, row.label, left, y);
    text(s, value, end, y, "right");
    y += look.step;
  }
  return y;
}

/** The shared end of every page template: notes and terms, signature, footers. */
function finish(s: Sheet, m: RenderModel, y: number, footerSize = 8, footerY?: number) {
  y = drawNotesAndTerms(s, m, y);
  drawSignature(s, m, y);
  drawFooters(s, m, footerSize, footerY);
}

/** Company block beside the logo: name, then the company lines; answers the lowest y used. */
function drawCompanyBlock(
  s: Sheet,
  m: RenderModel,
  logoBox: { x: number; y: number; w: number; h: number },
  name: { size: number; y: number; color: Rgb },
  lines: { size: number; y: number; step: number; color: Rgb },
): number {
  const logo = drawLogo(s, m, logoBox.x, logoBox.y, logoBox.w, logoBox.h);
  const x = logo ? logoBox.x + logo.width + 5 : logoBox.x;
  font(s, name.size, "bold", name.color);
  text(s, m.companyName, x, name.y);
  font(s, lines.size, "normal", lines.color);
  let bottom = name.y;
  companyLines(m).forEach((line, i) => {
    bottom = lines.y + i * lines.step;
    text(s, line, x, bottom);
  });
  return Math.max(bottom, logo ? logoBox.y + logo.height : 0);
}

/** Title, number and detail lines right-aligned at `x`; answers the last line's y. */
function drawHeading(
  s: Sheet,
  m: RenderModel,
  x: number,
  title: { size: number; y: number },
  number: { size: number; y: number; color: Rgb },
  details: { size: number; y: number; step: number; color: Rgb },
  titleColor: Rgb,
): number {
  font(s, title.size, "bold", titleColor);
  text(s, m.docLabel, x, title.y, "right");
  font(s, number.size, "normal", number.color);
  text(s, `# ${m.invoiceNumber}`, x, number.y, "right");
  font(s, details.size, "normal", details.color);
  let y = number.y;
  headingDetailLines(m).forEach((line, i) => {
    y = details.y + i * details.step;
    text(s, line, x, y, "right");
  });
  return y;
}

export function renderClassic(m: RenderModel, fonts: PdfFonts): Sheet {
  const { width, height } = pageSize(m.settings);
  const s = newSheet(width, height, 15, 10, fonts);
  const left = drawCompanyBlock(
    s,
    m,
    { x: 15, y: 10, w: 22, h: 18 },
    { size: 18, y: 15, color: BLACK },
    { size: 9, y: 19, step: 4, color: BLACK },
  );
  const rightEnd = drawHeading(
    s,
    m,
    right(s),
    { size: 22, y: 16 },
    { size: 12, y: 22, color: BLACK },
    { size: 10, y: 27, step: 4, color: BLACK },
    BLACK,
  );
  const ruleY = Math.max(left, rightEnd) + 4;
  rule(s, s.mx, ruleY, right(s), 0.3, BLACK);
  const partyEnd = drawParty(s, m, ruleY + 6);
  const tableEnd = drawLineTable(s, m, partyEnd + 5, {
    headFill: [230, 230, 230],
    headText: BLACK,
    headSize: 9,
    bodySize: 9,
    padding: 2,
  });
  rule(s, s.mx, tableEnd + 2, right(s), 0.15, BLACK);
  const y = drawTotals(s, m, tableEnd + 7, {
    width: 85,
    size: 10,
    step: 5,
    totalSize: 12,
    totalStep: 6,
    total: "rule",
  });
  finish(s, m, y);
  return s;
}

export function renderModern(m: RenderModel, fonts: PdfFonts): Sheet {
  const { width, height } = pageSize(m.settings);
  const s = newSheet(width, height, 15, 10, fonts);
  const accent = hexToRgb(m.settings.accentColor);
  fillRect(s, 0, 0, s.width, 38 + s.my, accent);
  drawCompanyBlock(
    s,
    m,
    { x: 20, y: 15, w: 22, h: 18 },
    { size: 22, y: 20, color: WHITE },
    { size: 9, y: 25, step: 3.5, color: WHITE },
  );
  drawHeading(
    s,
    m,
    right(s) - 5,
    { size: 26, y: 21 },
    { size: 13, y: 28, color: WHITE },
    { size: 10, y: 33, step: 4, color: WHITE },
    WHITE,
  );
  const partyEnd = drawParty(s, m, 38 + s.my + 8);
  const tableEnd = drawLineTable(s, m, partyEnd + 5, {
    headFill: accent,
    headText: WHITE,
    headSize: 9,
    bodySize: 9,
    padding: 2.5,
    alternateFill: ROW_FILL,
  });
  const y = drawTotals(s, m, tableEnd + 5, {
    width: 85,
    size: 10,
    step: 5,
    totalSize: 12,
    totalStep: 8,
    total: "bar",
    accent,
  });
  finish(s, m, y);
  return s;
}

export function renderMinimal(m: RenderModel, fonts: PdfFonts): Sheet {
  const { width, height } = pageSize(m.settings);
  const s = newSheet(width, height, 18, 12, fonts);
  const left = drawCompanyBlock(
    s,
    m,
    { x: 18, y: 12, w: 18, h: 15 },
    { size: 16, y: 17, color: BLACK },
    { size: 8, y: 21, step: 3.5, color: GREY },
  );
  const rightEnd = drawHeading(
    s,
    m,
    right(s),
    { size: 18, y: 17 },
    { size: 11, y: 23, color: GREY },
    { size: 9, y: 27, step: 3.5, color: GREY },
    BLACK,
  );
  const ruleY = Math.max(left, rightEnd) + 4;
  rule(s, s.mx, ruleY, right(s), 0.1, LIGHT_RULE);
  const partyEnd = drawParty(s, m, ruleY + 6, "minimal");
  const tableEnd = drawLineTable(s, m, partyEnd + 5, {
    headFill: WHITE,
    headText: BLACK,
    headSize: 8,
    bodySize: 8,
    padding: 1.5,
    bodyText: [60, 60, 60],
    indexWidth: 8,
    headBottomBorder: { width: 0.15, color: [200, 200, 200] },
  });
  const y = drawTotals(s, m, tableEnd + 5, {
    width: 80,
    size: 9,
    step: 4.5,
    totalSize: 11,
    totalStep: 6,
    total: "rule",
    ruleColor: LIGHT_RULE,
    ruleWidth: 0.1,
  });
  finish(s, m, y, 7, s.height - 12 + 2);
  return s;
}

export function renderBranded(m: RenderModel, fonts: PdfFonts): Sheet {
  const { width, height } = pageSize(m.settings);
  const s = newSheet(width, height, 15, 10, fonts);
  const accent = hexToRgb(m.settings.brandedAccentColor);
  const logo = drawLogo(s, m, -1, 10, 30, 24);
  const nameY = (logo ? 10 + logo.height + 5 : 10) + 6;
  font(s, 20, "bold", accent);
  text(s, m.companyName, s.width / 2, nameY, "center");
  let y = nameY + 6;
  const lines = companyLines(m);
  font(s, 9, "normal", GREY);
  lines.forEach((line, i) => text(s, line, s.width / 2, y + i * 3.5, "center"));
  y = lines.length > 0 ? y + (lines.length - 1) * 3.5 : nameY;
  const ruleY = y + 2;
  rule(s, s.mx, ruleY, right(s), 0.5, accent);
  const titleY = ruleY + 6;
  font(s, 16, "bold", accent);
  text(s, m.docLabel, s.mx, titleY);
  font(s, 11, "normal", BLACK);
  text(s, `# ${m.invoiceNumber}`, s.mx, titleY + 5);
  font(s, 10, "normal", BLACK);
  let detailsEnd = titleY;
  headingDetailLines(m).forEach((line, i) => {
    detailsEnd = titleY + i * 4;
    text(s, line, right(s), detailsEnd, "right");
  });
  const partyY = Math.max(titleY + 10, detailsEnd + 4) + 2 + 4;
  const partyEnd = drawParty(s, m, partyY);
  const tableEnd = drawLineTable(s, m, partyEnd + 5, {
    headFill: accent,
    headText: WHITE,
    headSize: 9,
    bodySize: 9,
    padding: 2,
    alternateFill: ROW_FILL,
  });
  const end = drawTotals(s, m, tableEnd + 5, {
    width: 85,
    size: 10,
    step: 5,
    totalSize: 12,
    totalStep: 8,
    total: "bar",
    accent,
    accentRule: true,
  });
  finish(s, m, end);
  return s;
}
