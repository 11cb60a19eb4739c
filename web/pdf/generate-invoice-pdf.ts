import { loadPdfFonts, type PdfFonts } from "./fonts";
import { loadCompanyImage, type ImageCacheDeps } from "./image-cache";
import {
  buildRenderModel,
  type PdfCompany,
  type PdfDocument,
  type PdfImage,
  type RenderModel,
} from "./render-model";
import type { Sheet } from "./pdf-kit";
import {
  renderBranded,
  renderClassic,
  renderMinimal,
  renderModern,
} from "./templates/page-templates";
import { renderThermal } from "./templates/thermal";

const TEMPLATES: Record<string, (m: RenderModel, fonts: PdfFonts) => Sheet> = {
  Classic: renderClassic,
  Modern: renderModern,
  Minimal: renderMinimal,
  Branded: renderBranded,
  Thermal: renderThermal,
};

/** Draws a built model in the named template (an unknown name draws "Classic"). */
export function renderPdf(
  model: RenderModel,
  template: string | null | undefined,
  fonts: PdfFonts,
): Uint8Array {
  const render = TEMPLATES[template ?? "Classic"] ?? renderClassic;
  const sheet = render(model, fonts);
  return new Uint8Array(sheet.doc.output("arraybuffer"));
}

export interface GenerateOptions {
  /** Overrides for the image cache's fetch, storage and decoder. */
  imageDeps?: Partial<ImageCacheDeps>;
  /** Images already at hand; the cache is not consulted for these. */
  images?: { logo: PdfImage | null; signature: PdfImage | null };
}

/**
 * The document as PDF bytes in the company's template. The fonts, the logo and the signature are
 * loaded in parallel first (fonts once per page, images from the offline cache when possible);
 * drawing itself does no input or output.
 */
export async function generateInvoicePdf(
  document: PdfDocument,
  company: PdfCompany | null | undefined,
  options: GenerateOptions = {},
): Promise<Uint8Array> {
  const c = company ?? { name: "", invoiceTemplate: "Classic" };
  const images = options.images
    ? Promise.resolve(options.images)
    : Promise.all([
        loadCompanyImage("logo", c.logoUrl, c.id, options.imageDeps),
        loadCompanyImage("signature", c.signatureUrl, c.id, options.imageDeps),
      ]).then(([logo, signature]) => ({ logo, signature }));
  const [fonts, loaded] = await Promise.all([loadPdfFonts(), images]);
  const model = buildRenderModel(document, c, loaded);
  return renderPdf(model, c.invoiceTemplate, fonts);
}
