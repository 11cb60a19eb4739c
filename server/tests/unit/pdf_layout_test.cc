// The document PDF's pieces that can go wrong on their own: table pagination, the totals rows,
// download names, reading rich text, receipt descriptions and page sizes.

#include <gtest/gtest.h>

#include <tuple>

#include "pdf/line_table.h"
#include "pdf/render_model.h"
#include "pdf/renderer.h"
#include "pdf/rich_text.h"
#include "pdf/templates.h"

namespace lumeno::pdf {
namespace {

TEST(PdfTablePages, ThreeHundredRowsContinueUnderARepeatedHeadWithinTheMargins) {
  // A4 "Classic": rows of one 9-point line with padding 2, the head the same; continued pages
  // start at 15 and end at 297 - 18.
  const double row = 9 * 1.15 / (72 / 25.4) + 4;
  const std::vector<double> heights(300, row);
  const double top = 15, bottom = 279;
  // The table starts at 52 on page 0, below the document's heading, while continued pages start at
  // top. The head takes the same height as a row.
  const TablePages pages = LayoutTable(52, row, heights, top, bottom);

  ASSERT_EQ(pages.rows.size(), 300u);
  // Pages count from 0, so a table ending on page 9 has ten heads, one for each page.
  ASSERT_EQ(pages.heads.size(), static_cast<std::size_t>(pages.last_page) + 1);
  // First page: (279 - 52 - head) / row rows; then (279 - 15 - head) / row per page.
  const int first = static_cast<int>((bottom - 52 - row) / row);
  // With rows of about 7.65, the first page holds 219.35 / 7.65, cut to 28 rows, and each later
  // page 256.35 / 7.65, cut to 33.
  const int per_page = static_cast<int>((bottom - top - row) / row);
  // Adding per_page - 1 rounds the division up: the 272 rows left after the first page need (272 +
  // 32) / 33 = 9 further pages.
  EXPECT_EQ(pages.last_page, (300 - first + per_page - 1) / per_page);
  for (std::size_t i = 0; i < pages.rows.size(); ++i) {
    const auto& r = pages.rows[i];
    // Row positions are sums of fractions, so the limits allow a tiny rounding error that would
    // otherwise fail a row sitting exactly on the edge.
    EXPECT_LE(r.y + row, bottom + 1e-9) << "row " << i;
    const double page_top = r.page == 0 ? 52 : top;
    EXPECT_GE(r.y, page_top + row - 1e-9) << "row " << i << " sits under its page's head";
    if (i > 0) {
      const auto& before = pages.rows[i - 1];
      // Rows must move down within a page or go on to the very next one, so neither a skipped page
      // nor an overlap in order can pass.
      EXPECT_TRUE(r.page == before.page ? r.y > before.y : r.page == before.page + 1) << i;
    }
  }
  for (std::size_t p = 1; p < pages.heads.size(); ++p) EXPECT_EQ(pages.heads[p].y, top);
  EXPECT_EQ(pages.end_y, pages.rows.back().y + row);
}

TEST(PdfTablePages, EdgeStarts) {
  // No room for the head and a first row: the table starts on the next page.
  auto late = LayoutTable(270, 8, {8, 8}, 15, 279);
  // Head and first row would end at 270 + 8 + 8 = 286, past 279. Both move together, so no head is
  // left alone at the foot of page 0.
  EXPECT_EQ(late.heads.front().page, 1);
  // On the new page the head takes 15 to 23, and the first row begins right below it.
  EXPECT_EQ(late.rows.front().y, 23);
  // A row taller than a page is placed once, not pushed on forever.
  auto tall = LayoutTable(15, 8, {400, 8}, 15, 279);
  // The row of 400 exceeds the 264 between the margins, so no page could hold it. It stays on page
  // 0 and runs past the bottom, and the next row goes to page 1.
  EXPECT_EQ(tall.rows[0].page, 0);
  EXPECT_EQ(tall.rows[1].page, 1);
  // No lines: just the head.
  auto empty = LayoutTable(40, 8, {}, 15, 279);
  EXPECT_EQ(empty.heads.size(), 1u);
  // Without rows the table ends where its head does: 40 + 8 = 48.
  EXPECT_EQ(empty.end_y, 48);
}

// Builds an invoice with the given number of lines and leaves the document totals at their
// defaults, as only the page count matters to its callers.
RenderModel Sample(int lines) {
  RenderModel m;
  m.company.name = "Kofi Traders";
  m.doc_label = "INVOICE";
  m.invoice_number = "INV-0042";
  m.party_name = "Ama Serwaa";
  for (int i = 1; i <= lines; ++i) {
    // The values are matched to the line's fields by position, so a field inserted in the middle
    // would shift them. They agree with each other: 2 x 1000 + 300 = 2300.
    m.lines.push_back({i, "Line item " + std::to_string(i), 2, 0, 1000, 300, 2300});
  }
  return m;
}

TEST(PdfTablePages, TheDrawnDocumentHasThePagesTheLayoutPredicts) {
  const FontFiles files = FontFilesIn("/usr/share/fonts/truetype/dejavu");
  // CheckFontFiles returns a non-empty result when the fonts cannot be used. The test is then
  // skipped, as the machine lacks them and the layout is not at fault.
  if (!CheckFontFiles(files).empty()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const std::shared_ptr<const FontData> read = ReadFontData(files);
  // This is a reference into the shared data, so read has to stay alive for as long as anything
  // draws with fonts.
  const FontData& fonts = *read;
  const auto one = RenderClassic(Sample(3), fonts);
  EXPECT_EQ(one->PageCount(), 1);
  const auto long_doc = RenderClassic(Sample(300), fonts);
  // A range is accepted here, not one exact count, because the space the real heading and totals
  // take is not fixed by this test.
  EXPECT_GE(long_doc->PageCount(), 8);
  EXPECT_LE(long_doc->PageCount(), 10);
  RenderModel a5 = Sample(40);
  a5.settings.paper_size = "A5";
  EXPECT_GT(RenderClassic(a5, fonts)->PageCount(), 1);
  // A receipt is always one page, however long.
  EXPECT_EQ(RenderThermal(Sample(300), fonts)->PageCount(), 1);
}

TEST(PdfTotals, RowsCarryTheFiguresAndOnlyLeviesAboveZero) {
  RenderModel m;
  // Amounts are whole pesewas, and these form a consistent invoice: 300000 - 1050 = 298950, of
  // which 15% is 44843 and 2.5% is 7474 after rounding. Together they make 358741, and less the
  // 100000 paid, 258741.
  m.subtotal_pesewas = 300000;
  m.discount_pesewas = 1050;
  m.vat_pesewas = 44843;
  m.vat_rate_used = 15;
  m.nhil_pesewas = 7474;
  m.nhil_rate_used = 2.5;
  m.getfund_pesewas = 7474;
  m.getfund_rate_used = 2.5;
  m.covid_levy_rate_used = 1;  // at a rate but 0 pesewas: no row
  m.total_pesewas = 358741;
  m.paid_pesewas = 100000;
  m.balance_pesewas = 258741;
  using K = TotalRow::Kind;
  const std::vector<std::tuple<std::string, std::string, K>> expected = {
      {"Subtotal", "GHS 3000.00", K::kPlain},     {"Discount", "-GHS 10.50", K::kPlain},
      {"VAT (15%)", "GHS 448.43", K::kPlain},     {"NHIL (2.5%)", "GHS 74.74", K::kPlain},
      {"GETFund (2.5%)", "GHS 74.74", K::kPlain}, {"Total", "GHS 3587.41", K::kTotal},
      {"Paid", "GHS 1000.00", K::kPlain},         {"Balance Due", "GHS 2587.41", K::kBalance}};
  // The COVID levy's label comes from the caller, who is handed the rate as text. The other labels
  // are built by TotalRows itself, with 15 printed as "15" and 2.5 as "2.5".
  const auto rows = TotalRows(m, [](const std::string& r) { return "COVID Levy (" + r + "%)"; });
  // A wrong row count has to end the test here, since the loop indexes both lists by the same
  // position.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].label, std::get<0>(expected[i]));
    EXPECT_EQ(rows[i].value, std::get<1>(expected[i]));
    EXPECT_EQ(rows[i].kind, std::get<2>(expected[i]));
  }
  // Nothing paid, no discount: subtotal and total only.
  RenderModel bare;
  bare.total_pesewas = 5;
  const auto few = TotalRows(bare, [](const std::string&) { return std::string("COVID"); });
  // The subtotal is printed even at zero, whereas discount, paid and balance rows need something
  // to show.
  ASSERT_EQ(few.size(), 2u);
  EXPECT_EQ(few[1].value, "GHS 0.05");
  // A negative amount carries its sign after the currency, unlike the discount row, which puts the
  // minus in front: "-GHS 10.50".
  EXPECT_EQ(FormatGhs(-123456), "GHS -1234.56");
}

// A dollar invoice prints its cedi figures (the tax figures) and below them its rate, dollar
// total and, once something was paid, dollar balance; a receipt names its balances "Balance".
TEST(PdfTotals, AForeignDocumentAddsItsRateAndDollarFigures) {
  // The cedi rows print stored figures and are not worked out again: subtotal and VAT here add up
  // to 17843, yet the total stays 18774. The VAT label reads 0% because the record holds no rate,
  // while its amount is still shown.
  const auto dollars = nlohmann::json::parse(R"({
    "currencyCode": "USD", "exchangeRate": 15.5, "subtotalPesewas": 15516, "vatPesewas": 2327,
    "totalPesewas": 18774, "paidPesewas": 15516, "balancePesewas": 3258,
    "foreignTotalMinorUnits": 1211, "foreignPaidMinorUnits": 1001,
    "foreignBalanceMinorUnits": 210})");
  const auto covid = [](const std::string&) { return std::string("COVID"); };
  using K = TotalRow::Kind;
  const std::vector<std::tuple<std::string, std::string, K>> expected = {
      {"Subtotal", "GHS 155.16", K::kPlain}, {"VAT (0%)", "GHS 23.27", K::kPlain},
      {"Total", "GHS 187.74", K::kTotal},    {"Paid", "GHS 155.16", K::kPlain},
      {"Balance", "GHS 32.58", K::kBalance}, {"Exchange Rate (USD)", "15.5000", K::kPlain},
      {"Total (USD)", "$12.11", K::kPlain},  {"Balance (USD)", "$2.10", K::kBalance}};
  // The last argument replaces the default balance label, "Balance Due", and is used for the cedi
  // and the dollar balance alike. The dollar amount paid, 1001, gets no row of its own.
  const auto rows = TotalRows(BuildRenderModel(dollars, {}, {}), covid, "Balance");
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(
        std::tie(rows[i].label, rows[i].value, rows[i].kind),
        std::tie(std::get<0>(expected[i]), std::get<1>(expected[i]), std::get<2>(expected[i])));
  }

  // Nothing paid: the dollar total is the amount due. A stored document without a rate, or in
  // cedis, prints cedis only.
  auto unpaid = dollars;
  // With nothing paid there are no balance rows, so the dollar total takes over the balance kind
  // as the last row.
  unpaid["paidPesewas"] = 0;
  const auto due = TotalRows(BuildRenderModel(unpaid, {}, {}), covid);
  EXPECT_EQ(due.back().label, "Total (USD)");
  EXPECT_EQ(due.back().kind, K::kBalance);
  // Either change alone removes the rate and both dollar rows, leaving 5 of the 8 rows above.
  for (const auto& [key, value] :
       {std::pair<const char*, nlohmann::json>{"exchangeRate", 0}, {"currencyCode", "GHS"}}) {
    // Each case starts from a fresh copy, so the first change cannot be the reason the second one
    // passes.
    auto cedis = dollars;
    cedis[key] = value;
    EXPECT_EQ(TotalRows(BuildRenderModel(cedis, {}, {}), covid).size(), 5u) << key;
  }
}

TEST(PdfModel, StoredRecordsOfAnyShapeRender) {
  const auto doc = nlohmann::json::parse(R"({
    "documentType": "DeliveryChallan", "invoiceNumber": "DC-0001",
    "invoiceDate": "2026-03-01T10:00:00.000Z", "status": "Sent",
    "requiresFulfillment": 1, "fulfillmentStatus": "PartiallyFulfilled",
    "totalPesewas": "1200", "paidPesewas": null, "vatRateUsed": "oops",
    "lineItems": [{"description": "Cement", "quantity": 5, "quantityFulfilled": 2,
                   "vatPesewas": 15, "nhilPesewas": 2.4, "totalPesewas": 1200}, 7]})");
  // Stored values may have the wrong type without stopping the document: the text "1200" is read
  // as a number, while null and "oops" become 0.
  const RenderModel m = BuildRenderModel(doc, {}, {});
  EXPECT_EQ(m.doc_label, "DELIVERY CHALLAN");
  EXPECT_EQ(m.invoice_date, "2026-03-01");
  EXPECT_EQ(m.total_pesewas, 1200);
  EXPECT_EQ(m.paid_pesewas, 0);
  EXPECT_EQ(m.vat_rate_used, 0);
  EXPECT_EQ(m.fulfillment_status, "Partially Fulfilled");
  // The bare 7 among the line items is not an object, so it is left out and only the cement line
  // remains.
  ASSERT_EQ(m.lines.size(), 1u);
  // The line's tax is the sum of its separate taxes in whole pesewas: 15 + 2.4 gives 17.
  EXPECT_EQ(m.lines[0].tax_pesewas, 17);
  // The collection line appears although requiresFulfillment is stored as 1 and not as true.
  EXPECT_EQ(HeadingDetailLines(m).back(), "Collection: Partially Fulfilled");
  EXPECT_EQ(DocumentLabel("Receipt"), "INVOICE");
}

TEST(PdfFileNames, NumbersBecomeSafeNames) {
  // Path separators, control characters and characters Windows forbids become underscores, and
  // trailing dots and spaces go, which leaves nothing of ".." and so gives the fallback name.
  // Windows device names such as CON or com1 are reserved in any case and even before an
  // extension, hence the leading underscore. COM0 and CONTRACT-1 are not device names and stay as
  // they are.
  const std::pair<std::string, std::string> cases[] = {
      {"INV-0042", "INV-0042.pdf"},
      {"O'Brien-7", "O'Brien-7.pdf"},
      {"../../etc/passwd", ".._.._etc_passwd.pdf"},
      {"..\\..\\Startup\\run", ".._.._Startup_run.pdf"},
      {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h.pdf"},
      {"tab\there\nnew", "tab_here_new.pdf"},
      {"INV. ", "INV.pdf"},
      {"..", "document.pdf"},
      {"", "document.pdf"},
      {"CON", "_CON.pdf"},
      {"com1.txt", "_com1.txt.pdf"},
      {"LPT9", "_LPT9.pdf"},
      {"COM0", "COM0.pdf"},
      {"CONTRACT-1", "CONTRACT-1.pdf"},
      {"Facture-\u00e9t\u00e9", "Facture-\u00e9t\u00e9.pdf"},
  };
  for (const auto& [number, name] : cases) EXPECT_EQ(PdfFileName(number), name) << number;
}

// Flattens a line to its list marker and text so that cases can be compared as strings; styles and
// indent are lost and are checked separately.
std::string Plain(const RichLine& line) {
  std::string out = line.prefix;
  for (const TextRun& run : line.runs) out += run.text;
  return out;
}

TEST(PdfRichText, MarkupBecomesStyledLines) {
  struct Case {
    std::string html;
    std::vector<std::string> lines;
  };
  // Plain text keeps its line breaks, blank lines included, while markup starts a line for each
  // block, list item or br. Script and style contents vanish along with their tags. A ">" inside a
  // quoted attribute does not end the tag, a lone "<" stays as text, and unclosed elements simply
  // end with the input.
  const Case cases[] = {
      {"Line one\nLine two\r\n\nEnd", {"Line one", "Line two", "", "End"}},
      {"5 &lt; 6 &amp; &#8373;", {"5 < 6 & \u20b5"}},
      {"<p>First</p><p>Second <b>bold</b></p>", {"First", "Second bold"}},
      {"<ul><li>One</li><li>Two</ul>", {"\u2022  One", "\u2022  Two"}},
      {"<ol><li><p>A</p></li><li>B<br>still B</li></ol>", {"1. A", "2. B", "still B"}},
      {"<p>Hi<script>alert(1)</script><style>p{}</style> there</p>", {"Hi there"}},
      {"<div onclick=\"x>y\"><p>Inside</p></div><img src=x onerror=alert(1)>", {"Inside"}},
      {"<p>Unclosed <strong>bold", {"Unclosed bold"}},
      {"<p>a</p><!-- note --><p>b < c</p>", {"a", "b < c"}},
      {"<script>only()</script>plain", {"plain"}},
  };
  for (const Case& c : cases) {
    const auto lines = RichTextLines(c.html);
    std::vector<std::string> got;
    for (const auto& line : lines) got.push_back(Plain(line));
    EXPECT_EQ(got, c.lines) << c.html;
  }
  const auto styled =
      RichTextLines("<p><strong>B <em>BI</em></strong> <u>U</u></p><ul><li>x</li></ul>");
  ASSERT_EQ(styled.size(), 2u);
  // The three flags are bold, italic and underline. Nested tags add up, so BI is both bold and
  // italic, and the space between the two elements forms a run without any style.
  const std::vector<TextRun> runs = {{"B ", true, false, false},
                                     {"BI", true, true, false},
                                     {" ", false, false, false},
                                     {"U", false, false, true}};
  EXPECT_EQ(styled[0].runs, runs);
  EXPECT_EQ(styled[1].indent, 5);
}

TEST(PdfReceipt, DescriptionsAreCutByCharacters) {
  const std::string thirty(30, 'a');
  // The limit of 22 counts the ellipsis: 30 letters are cut to 21 plus the ellipsis, while exactly
  // 22 letters pass untouched. The flag selects a shorter limit, leaving 15 letters before the
  // ellipsis.
  EXPECT_EQ(ReceiptDescription(thirty, false), std::string(21, 'a') + "\u2026");
  EXPECT_EQ(ReceiptDescription(thirty, true), std::string(15, 'a') + "\u2026");
  EXPECT_EQ(ReceiptDescription(std::string(22, 'a'), false), std::string(22, 'a'));
  // Two-byte letters count once each and are never split.
  std::string ghanaian;
  // These 23 letters take 46 bytes in UTF-8. Counting bytes would cut far too early, and could cut
  // in the middle of a letter.
  for (int i = 0; i < 23; ++i) ghanaian += "\u0254";
  std::string cut;
  for (int i = 0; i < 21; ++i) cut += "\u0254";
  EXPECT_EQ(ReceiptDescription(ghanaian, false), cut + "\u2026");
}

TEST(PdfPages, SizesAndColours) {
  Settings s;
  EXPECT_EQ(PageSizeOf(s).width, 210);
  // Landscape swaps the two sides, so A4's 210 by 297 becomes 297 by 210.
  s.is_landscape = true;
  EXPECT_EQ(PageSizeOf(s).width, 297);
  EXPECT_EQ(PageSizeOf(s).height, 210);
  // The reset also clears the landscape flag, which would otherwise swap the sides measured below.
  s = {};
  s.paper_size = "Thermal58mm";  // with a page template: A4
  EXPECT_EQ(PageSizeOf(s).height, 297);
  s.paper_size = "Letter";
  EXPECT_EQ(PageSizeOf(s).width, 215.9);
  // Each pair of hex digits is one channel: 49 is 4 x 16 + 9 = 73, and FF is 255. Text that is not
  // a hash with six digits gives black instead of an error.
  EXPECT_EQ(HexToRgb("#4900FF"), (Rgb{73, 0, 255}));
  EXPECT_EQ(HexToRgb("blue"), (Rgb{0, 0, 0}));
  EXPECT_EQ(HexToRgb("#12345"), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace lumeno::pdf
