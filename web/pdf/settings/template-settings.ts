import {
  FOOTER_MAX_LENGTH,
  isTemplateName,
  type InvoiceSettings,
  type TemplateName,
} from "../render-model";

export const TEMPLATE_DESCRIPTIONS: Record<TemplateName, string> = {
  Classic: "Traditional layout with clean lines.",
  Modern: "Bold header with accent colors.",
  Minimal: "Clean, sparse with more whitespace.",
  Branded: "Centered logo with accent styling.",
  Thermal: "Compact receipt for POS printers.",
};

export const ACCENT_SWATCHES: readonly { color: string; name: string }[] = [
  { color: "#4900FF", name: "Purple" },
  { color: "#2563EB", name: "Blue" },
  { color: "#059669", name: "Green" },
  { color: "#DC2626", name: "Red" },
  { color: "#D97706", name: "Amber" },
  { color: "#000000", name: "Black" },
];

/** What the screen starts from when the company has saved no settings. */
export const SCREEN_DEFAULTS: InvoiceSettings = {
  paperSize: "A4",
  isLandscape: false,
  accentColor: "#4900FF",
  brandedAccentColor: "#059669",
  showCompanyAddress: true,
  showCompanyPhone: true,
  showCompanyEmail: false,
  showCompanyTIN: true,
  showCompanyWebsite: false,
  showSignature: false,
  footerText: "",
};

export interface TemplateChoice {
  template: TemplateName;
  settings: InvoiceSettings;
}

const isThermalSize = (size: string) => size === "Thermal58mm" || size === "Thermal80mm";

/** The screen's starting state from the company's saved template and settings. */
export function initialChoice(company: {
  invoiceTemplate?: string | null;
  invoiceSettings?: unknown;
}): TemplateChoice {
  const template = isTemplateName(company.invoiceTemplate) ? company.invoiceTemplate : "Classic";
  const saved =
    company.invoiceSettings && typeof company.invoiceSettings === "object"
      ? (company.invoiceSettings as Partial<InvoiceSettings>)
      : null;
  if (!saved) return { template, settings: { ...SCREEN_DEFAULTS } };
  const pick = <K extends keyof InvoiceSettings>(key: K): InvoiceSettings[K] =>
    saved[key] === undefined || saved[key] === null
      ? SCREEN_DEFAULTS[key]
      : (saved[key] as InvoiceSettings[K]);
  return {
    template,
    settings: {
      paperSize: pick("paperSize"),
      isLandscape: pick("isLandscape"),
      accentColor: pick("accentColor"),
      brandedAccentColor: pick("brandedAccentColor"),
      showCompanyAddress: pick("showCompanyAddress"),
      showCompanyPhone: pick("showCompanyPhone"),
      showCompanyEmail: pick("showCompanyEmail"),
      showCompanyTIN: pick("showCompanyTIN"),
      showCompanyWebsite: pick("showCompanyWebsite"),
      showSignature: pick("showSignature"),
      footerText: pick("footerText") ?? "",
    },
  };
}

/** Choosing a template: "Thermal" takes a receipt width, leaving it takes a page size back. */
export function chooseTemplate(choice: TemplateChoice, template: TemplateName): TemplateChoice {
  const { paperSize } = choice.settings;
  let next = paperSize;
  if (template === "Thermal") next = isThermalSize(paperSize) ? paperSize : "Thermal80mm";
  else if (isThermalSize(paperSize)) next = "A4";
  return { template, settings: { ...choice.settings, paperSize: next } };
}

/** The accent field's text while typing: "#" and up to six hexadecimal digits, else unchanged. */
export function acceptAccentInput(previous: string, typed: string): string {
  return /^#?[0-9a-fA-F]{0,6}$/.test(typed) && typed.length <= 7 ? typed : previous;
}

/** A typed accent that is complete, as "#RRGGBB", or null while it is not. */
export function completeAccent(typed: string): string | null {
  const digits = typed.replace(/^#/, "");
  return /^[0-9a-fA-F]{6}$/.test(digits) ? `#${digits}` : null;
}

/** The field the accent editor changes for a template. */
export const accentField = (template: TemplateName): "accentColor" | "brandedAccentColor" =>
  template === "Branded" ? "brandedAccentColor" : "accentColor";

/** The company update that saves the template with its settings. */
export function saveRequest(
  company: { isTaxInclusive?: boolean | null; taxScheme?: string | null },
  choice: TemplateChoice,
): Record<string, unknown> {
  const footer = (choice.settings.footerText ?? "").trim().slice(0, FOOTER_MAX_LENGTH);
  return {
    isTaxInclusive: company.isTaxInclusive ?? false,
    taxScheme: company.taxScheme ?? "Standard",
    invoiceTemplate: choice.template,
    invoiceSettings: { ...choice.settings, footerText: footer === "" ? null : footer },
  };
}
