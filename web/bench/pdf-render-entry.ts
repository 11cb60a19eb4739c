// Bundled for the browser by pdf-render.run.ts: times document rendering inside Chromium.
import { COMPANY, LOGO_PNG, invoiceWithLines } from "@pdf/fixtures";
import { generateInvoicePdf } from "@pdf/generate-invoice-pdf";

async function renderTimes(lines: number, template: string, runs: number) {
  const doc = invoiceWithLines(lines);
  const company = { ...COMPANY, invoiceTemplate: template };
  const images = { logo: LOGO_PNG, signature: LOGO_PNG };
  await generateInvoicePdf(doc, company, { images });
  const times: number[] = [];
  let bytes = 0;
  for (let i = 0; i < runs; i += 1) {
    const start = performance.now();
    bytes = (await generateInvoicePdf(doc, company, { images })).length;
    times.push(performance.now() - start);
  }
  return { times, bytes };
}

(window as unknown as { renderTimes: typeof renderTimes }).renderTimes = renderTimes;
