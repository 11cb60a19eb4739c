import { formatCurrency, formatGhs } from "@money/format";
import { formatRate, rateTenThousandths } from "@money/foreign";
import { documentTypeInfo } from "@data/document-types";

export const TEMPLATE_NAMES = ["Classic", "Modern", "Minimal", "Branded", "Thermal"] as const;
export type TemplateName = (typeof TEMPLATE_NAMES)[number];

export const PAPER_SIZES = ["A4", "A5", "Letter", "Thermal58mm", "Thermal80mm"] as const;
export type PaperSize = (typeof PAPER_SIZES)[number];

export interface InvoiceSettings {
  paperSize: string;
  isLandscape: boolean;
  accentColor: string;
  brandedAccentColor: string;
  showCompanyAddress: boolean;
  showCompanyPhone: boolean;
  showCompanyEmail: boolean;
  showCompanyTIN: boolean;
  showCompanyWebsite: boolean;
  showSignature: boolean;
  footerText?: string | null | undefined;
}

/** What a document prints with when the company has saved no settings. */
export const RENDER_DEFAULTS: InvoiceSettings = {
  paperSize: "A4",
  isLandscape: false,
  accentColor: "#2563eb",
  brandedAccentColor: "#1e40af",
  showCompanyAddress: true,
  showCompanyPhone: true,
  showCompanyEmail: true,
  showCompanyTIN: true,
  showCompanyWebsite: false,
  showSignature: false,
};

export const FOOTER_MAX_LENGTH = 120;

/** Saved settings over the defaults; fields of the wrong kind are ignored. */
export function resolveSettings(saved: unknown): InvoiceSettings {
  const s = saved && typeof saved === "object" ? (saved as Record<string, unknown>) : {};
  const flag = (key: keyof InvoiceSettings, fallback: boolean) =>
    typeof s[key] === "boolean" ? (s[key] as boolean) : fallback;
  const text = (key: keyof InvoiceSettings, fallback: string) =>
    typeof s[key] === "string" && s[key] !== "" ? (s[key] as string) : fallback;
  const footer = typeof s["footerText"] === "string" ? s["footerText"].trim() : "";
  return {
    paperSize: text("paperSize", RENDER_DEFAULTS.paperSize),
    isLandscape: flag("isLandscape", RENDER_DEFAULTS.isLandscape),
    accentColor: text("accentColor", RENDER_DEFAULTS.accentColor),
    brandedAccentColor: text("brandedAccentColor", RENDER_DEFAULTS.brandedAccentColor),
    showCompanyAddress: flag("showCompanyAddress", true),
    showCompanyPhone: flag("showCompanyPhone", true),
    showCompanyEmail: flag("showCompanyEmail", true),
    showCompanyTIN: flag("showCompanyTIN", true),
    showCompanyWebsite: flag("showCompanyWebsite", false),
    showSignature: flag("showSignature", false),
    footerText: footer === "" ? null : footer.slice(0, FOOTER_MAX_LENGTH),
  };
}

/** The company settings fields a printed document reads. */
export interface PdfCompany {
  id?: string | null | undefined;
  name?: string | null | undefined;
  address?: string | null | undefined;
  city?: string | null | undefined;
  region?: string | null | undefined;
  phone?: string | null | undefined;
  email?: string | null | undefined;
  tin?: string | null | undefined;
  website?: string | null | undefined;
  logoUrl?: string | null | undefined;
  signatureUrl?: string | null | undefined;
  invoiceTemplate?: string | null | undefined;
  invoiceSettings?: unknown;
}

type Num = number | string | null | undefined;

export interface PdfDocumentLine {
  description?: string | null;
  quantity?: Num;
  quantityFulfilled?: Num;
  unitPricePesewas?: Num;
  vatPesewas?: Num;
  nhilPesewas?: Num;
  getfundPesewas?: Num;
  covidLevyPesewas?: Num;
  totalPesewas?: Num;
}

/** The document record as screens hold it (service or local path). */
export interface PdfDocument {
  id?: string;
  documentType?: string | null;
  invoiceNumber?: string | null;
  invoiceDate?: string | null;
  dueDate?: string | null;
  status?: string | null;
  partyName?: string | null;
  partyPhone?: string | null;
  partyEmail?: string | null;
  subtotalPesewas?: Num;
  discountPesewas?: Num;
  vatPesewas?: Num;
  nhilPesewas?: Num;
  getfundPesewas?: Num;
  covidLevyPesewas?: Num;
  totalPesewas?: Num;
  paidPesewas?: Num;
  balancePesewas?: Num;
  vatRateUsed?: Num;
  nhilRateUsed?: Num;
  getfundRateUsed?: Num;
  covidLevyRateUsed?: Num;
  currencyCode?: string | null;
  exchangeRate?: Num;
  foreignTotalMinorUnits?: Num;
  foreignPaidMinorUnits?: Num;
  foreignBalanceMinorUnits?: Num;
  requiresFulfillment?: boolean | number | null;
  fulfillmentStatus?: string | null;
  notes?: string | null;
  termsAndConditions?: string | null;
  lineItems?: readonly PdfDocumentLine[] | null;
}

export interface PdfImage {
  dataUrl: string;
  width: number;
  height: number;
}

export interface RenderLine {
  index: number;
  description: string;
  quantity: number;
  quantityFulfilled: number;
  unitPricePesewas: number;
  taxPesewas: number;
  totalPesewas: number;
}

export interface RenderModel {
  companyName: string;
  companyAddress: string;
  companyCity: string;
  companyRegion: string;
  companyPhone: string;
  companyEmail: string;
  companyTIN: string;
  companyWebsite: string;
  docLabel: string;
  invoiceNumber: string;
  invoiceDate: string;
  dueDate: string;
  status: string;
  partyName: string;
  partyPhone: string;
  lines: RenderLine[];
  subtotalPesewas: number;
  discountPesewas: number;
  vatPesewas: number;
  vatRateUsed: number;
  nhilPesewas: number;
  nhilRateUsed: number;
  getfundPesewas: number;
  getfundRateUsed: number;
  covidLevyPesewas: number;
  covidLevyRateUsed: number;
  totalPesewas: number;
  paidPesewas: number;
  balancePesewas: number;
  /**
   * A foreign document's figures, printed below the cedi ones (which stay the tax figures): its
   * currency, rate, foreign total and foreign balance; null for a cedi document.
   */
  foreign: {
    currencyCode: string;
    rate: number;
    totalMinorUnits: number;
    balanceMinorUnits: number;
  } | null;
  showFulfillment: boolean;
  fulfillmentStatus: string;
  notes: string;
  termsAndConditions: string;
  logo: PdfImage | null;
  signature: PdfImage | null;
  settings: InvoiceSettings;
}

const num = (value: Num): number => {
  const n = typeof value === "string" ? Number(value) : value;
  return typeof n === "number" && Number.isFinite(n) ? n : 0;
};
const str = (value: string | null | undefined): string => (typeof value === "string" ? value : "");

/** A date as it prints: the calendar day of a date or timestamp, anything else as given. */
export function printedDate(value: string | null | undefined): string {
  const text = str(value);
  return /^\d{4}-\d{2}-\d{2}/.test(text) ? text.slice(0, 10) : text;
}

export function fulfillmentLabel(status: string | null | undefined): string {
  if (status === "Fulfilled") return "Fulfilled";
  if (status === "PartiallyFulfilled") return "Partially Fulfilled";
  return "Unfulfilled";
}

function foreignFigures(document: PdfDocument): RenderModel["foreign"] {
  const code = str(document.currencyCode);
  const rate = num(document.exchangeRate);
  const total = document.foreignTotalMinorUnits;
  if (!code || code === "GHS" || rateTenThousandths(rate) <= 0) return null;
  if (total === null || total === undefined || total === "") return null;
  const balance = document.foreignBalanceMinorUnits;
  return {
    currencyCode: code,
    rate,
    totalMinorUnits: num(total),
    balanceMinorUnits:
      balance === null || balance === undefined || balance === ""
        ? Math.max(0, num(total) - num(document.foreignPaidMinorUnits))
        : num(balance),
  };
}

export function buildRenderModel(
  document: PdfDocument,
  company: PdfCompany | null | undefined,
  images: { logo: PdfImage | null; signature: PdfImage | null },
): RenderModel {
  const c = company ?? {};
  const showFulfillment =
    document.requiresFulfillment === true || document.requiresFulfillment === 1;
  return {
    companyName: str(c.name),
    companyAddress: str(c.address),
    companyCity: str(c.city),
    companyRegion: str(c.region),
    companyPhone: str(c.phone),
    companyEmail: str(c.email),
    companyTIN: str(c.tin),
    companyWebsite: str(c.website),
    docLabel: documentTypeInfo(document.documentType).pdfTitle,
    invoiceNumber: str(document.invoiceNumber),
    invoiceDate: printedDate(document.invoiceDate),
    dueDate: printedDate(document.dueDate),
    status: str(document.status),
    partyName: str(document.partyName),
    partyPhone: str(document.partyPhone),
    lines: (document.lineItems ?? []).map((line, i) => ({
      index: i + 1,
      description: str(line.description),
      quantity: num(line.quantity),
      quantityFulfilled: num(line.quantityFulfilled),
      unitPricePesewas: num(line.unitPricePesewas),
      taxPesewas:
        num(line.vatPesewas) +
        num(line.nhilPesewas) +
        num(line.getfundPesewas) +
        num(line.covidLevyPesewas),
      totalPesewas: num(line.totalPesewas),
    })),
    subtotalPesewas: num(document.subtotalPesewas),
    discountPesewas: num(document.discountPesewas),
    vatPesewas: num(document.vatPesewas),
    vatRateUsed: num(document.vatRateUsed),
    nhilPesewas: num(document.nhilPesewas),
    nhilRateUsed: num(document.nhilRateUsed),
    getfundPesewas: num(document.getfundPesewas),
    getfundRateUsed: num(document.getfundRateUsed),
    covidLevyPesewas: num(document.covidLevyPesewas),
    covidLevyRateUsed: num(document.covidLevyRateUsed),
    totalPesewas: num(document.totalPesewas),
    paidPesewas: num(document.paidPesewas),
    balancePesewas: num(document.balancePesewas),
    foreign: foreignFigures(document),
    showFulfillment,
    fulfillmentStatus: showFulfillment ? fulfillmentLabel(document.fulfillmentStatus) : "",
    notes: str(document.notes),
    termsAndConditions: str(document.termsAndConditions),
    logo: images.logo,
    signature: images.signature,
    settings: resolveSettings(c.invoiceSettings),
  };
}

/** The company lines under the name, each only when switched on and present. */
export function companyLines(m: RenderModel): string[] {
  const s = m.settings;
  const lines: string[] = [];
  if (s.showCompanyAddress && m.companyAddress) lines.push(m.companyAddress);
  if (s.showCompanyAddress && m.companyCity)
    lines.push(m.companyRegion ? `${m.companyCity}, ${m.companyRegion}` : m.companyCity);
  if (s.showCompanyPhone && m.companyPhone) lines.push(`Tel: ${m.companyPhone}`);
  if (s.showCompanyEmail && m.companyEmail) lines.push(`Email: ${m.companyEmail}`);
  if (s.showCompanyTIN && m.companyTIN) lines.push(`TIN: ${m.companyTIN}`);
  if (s.showCompanyWebsite && m.companyWebsite) lines.push(m.companyWebsite);
  return lines;
}

/** The heading lines after the title and number: date, due date, status and collection. */
export function headingDetailLines(m: RenderModel): string[] {
  const lines = [`Date: ${m.invoiceDate}`];
  if (m.dueDate) lines.push(`Due: ${m.dueDate}`);
  lines.push(`Status: ${m.status}`);
  if (m.showFulfillment) lines.push(`Collection: ${m.fulfillmentStatus}`);
  return lines;
}

/** A levy rate as printed in its row label: 15, 2.5. */
export const rateText = (rate: number): string => String(Math.round(rate * 100) / 100);

export interface TotalRow {
  label: string;
  /** Formatted, with "-" before a discount. */
  value: string;
  kind: "plain" | "total" | "balance";
}

/**
 * The totals block's rows; discount, levies and payment rows only when above zero. `covid` makes
 * the COVID row's label from the printed rate; `balance` names the balance rows. A foreign
 * document adds its rate, its foreign total and, once something was paid, its foreign balance.
 */
export function totalRows(
  m: RenderModel,
  labels: { covid: (rate: string) => string; balance?: string },
): TotalRow[] {
  const balance = labels.balance ?? "Balance Due";
  const rows: TotalRow[] = [
    { label: "Subtotal", value: formatGhs(m.subtotalPesewas), kind: "plain" },
  ];
  if (m.discountPesewas > 0)
    rows.push({ label: "Discount", value: `-${formatGhs(m.discountPesewas)}`, kind: "plain" });
  const levies: [string, number][] = [
    [`VAT (${rateText(m.vatRateUsed)}%)`, m.vatPesewas],
    [`NHIL (${rateText(m.nhilRateUsed)}%)`, m.nhilPesewas],
    [`GETFund (${rateText(m.getfundRateUsed)}%)`, m.getfundPesewas],
    [labels.covid(rateText(m.covidLevyRateUsed)), m.covidLevyPesewas],
  ];
  for (const [label, pesewas] of levies)
    if (pesewas > 0) rows.push({ label, value: formatGhs(pesewas), kind: "plain" });
  rows.push({ label: "Total", value: formatGhs(m.totalPesewas), kind: "total" });
  const paid = m.paidPesewas > 0;
  if (paid) {
    rows.push({ label: "Paid", value: formatGhs(m.paidPesewas), kind: "plain" });
    rows.push({ label: balance, value: formatGhs(m.balancePesewas), kind: "balance" });
  }
  const f = m.foreign;
  if (f) {
    const code = ` (${f.currencyCode})`;
    rows.push({ label: `Exchange Rate${code}`, value: formatRate(f.rate), kind: "plain" });
    rows.push({
      label: `Total${code}`,
      value: formatCurrency(f.totalMinorUnits, f.currencyCode),
      kind: paid ? "plain" : "balance",
    });
    if (paid)
      rows.push({
        label: `${balance}${code}`,
        value: formatCurrency(f.balanceMinorUnits, f.currencyCode),
        kind: "balance",
      });
  }
  return rows;
}

/** Page width and height in millimetres for the page templates. */
export function pageSize(settings: InvoiceSettings): { width: number; height: number } {
  const sizes: Record<string, [number, number]> = {
    A4: [210, 297],
    A5: [148, 210],
    Letter: [215.9, 279.4],
  };
  const [w, h] = sizes[settings.paperSize] ?? [210, 297];
  return settings.isLandscape ? { width: h, height: w } : { width: w, height: h };
}

export function isTemplateName(value: unknown): value is TemplateName {
  return typeof value === "string" && (TEMPLATE_NAMES as readonly string[]).includes(value);
}

/** "#RRGGBB" as three channels; anything else reads as black. */
export function hexToRgb(hex: string): [number, number, number] {
  const digits = hex.trim().replace(/^#/, "");
  if (!/^[0-9a-f]{6}$/i.test(digits)) return [0, 0, 0];
  const channel = (at: number) => parseInt(digits.slice(at, at + 2), 16);
  return [channel(0), channel(2), channel(4)];
}
