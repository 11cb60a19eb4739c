// Time to render a document to PDF bytes, per template and line count. Results in
// docs/benchmarks.md. Run: build/server/lumeno_pdf_bench [--benchmark_repetitions=3]

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "pdf/renderer.h"

namespace {

using lumeno::pdf::RenderModel;

// Builds an invoice whose size depends only on `lines`, so runs with the same argument render the
// same content.
RenderModel Sample(int lines) {
  RenderModel m;
  m.company = {"Kofi Traders", "12 Ring Road",       "Accra",       "Greater Accra",
               "0302000000",   "sales@kofi.example", "C0001234567", ""};
  m.doc_label = "INVOICE";
  m.invoice_number = "INV-0042";
  m.invoice_date = "2026-03-01";
  m.status = "Sent";
  m.party_name = "Ama Serwaa";
  for (int i = 1; i <= lines; ++i) {
    m.lines.push_back(
        {i, "Bag of cement, 50 kg, grade 42.5 item " + std::to_string(i), 3, 0, 1000, 657, 3657});
  }
  // The totals follow from the line figures: each line is 3000 plus 657, which is 3657, so 10
  // lines give a subtotal of 30000 and a total of 36570.
  m.subtotal_pesewas = 3000L * lines;
  m.vat_pesewas = 450L * lines;
  m.vat_rate_used = 15;
  m.total_pesewas = 3657L * lines;
  m.notes = "<p>Thank you for your <strong>business</strong>.</p><ul><li>Goods once sold</li></ul>";
  return m;
}

// The environment variable replaces the default folder whenever it is set, even to an empty value.
const char* FontDir() {
  const char* dir = std::getenv("LUMENO_PDF_FONT_DIR");
  return dir != nullptr ? dir : "/usr/share/fonts/truetype/dejavu";
}

void Render(benchmark::State& state, const char* template_name, const char* footer = "") {
  // The renderer and the model are built before the loop, so loading fonts and making the sample
  // stay out of the measured time.
  const lumeno::pdf::Renderer renderer(lumeno::pdf::FontFilesIn(FontDir()));
  RenderModel model = Sample(static_cast<int>(state.range(0)));
  model.settings.footer_text = footer;
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = renderer.Render(model, template_name).size();
    // Keeps the compiler from dropping the render as an unused result.
    benchmark::DoNotOptimize(bytes);
  }
  // Reports the size of the last PDF beside the time, so a change in output size shows up too.
  state.counters["bytes"] = static_cast<double>(bytes);
}

// The second argument names the case and the rest go to Render; each Arg becomes state.range(0),
// the line count.
BENCHMARK_CAPTURE(Render, Classic, "Classic")
    ->Arg(10)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, Modern, "Modern")->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, Thermal, "Thermal")->Arg(300)->Unit(benchmark::kMillisecond);
// A receipt footer is wrapped to the roll's width before the page is sized.
BENCHMARK_CAPTURE(Render, ThermalFooter, "Thermal",
                  "Goods once sold are not returnable. Thank you!")
    ->Arg(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
