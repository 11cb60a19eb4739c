// Document PDFs on the real server, both engines: each template for a short and a 300-line
// document, read back with pdftotext (number, party, every line, levies and totals); the preview's
// checks; company scoping; permissions; the download name; logos the renderer cannot draw.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>

#include "domain/money.h"
#include "http/http_fixture.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// Checks invoice PDFs by having the service make a document over HTTP, fetching it as PDF bytes
// and searching the text that pdftotext gets out of them. SetUp leaves a signed-in owner, a
// company and a party, which the request helpers use by default. MakeDocument returns the
// service's own JSON for a new invoice; Pdf fetches it with the company's saved template, while
// Preview posts a template and settings to try. ExpectDocument compares the extracted text with
// that JSON, so the printed figures are held to what the service computed. The dollar test instead
// writes its amounts out, because a payment changes them after the JSON was returned.
const char* const kTemplates[] = {"Classic", "Modern", "Minimal", "Branded", "Thermal"};

// A 4 x 2 PNG.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00"
    "\x02\x08\x02\x00\x00\x00\xf0\xca\xea\x34\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\x50\x4d"
    "\x7e\x0d\x47\x0c\xc8\x1c\x00\x90\xa2\x0b\x99\x8c\x25\xeb\xf0\x00\x00\x00\x00\x49\x45\x4e\x44"
    "\xae\x42\x60\x82",
    73);

// The text of a PDF as `pdftotext -layout` reads it (one table row per text line).
std::string PdfText(const std::string& pdf) {
  // mkstemp writes the generated name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char path[] = "/tmp/lumeno-pdf-XXXXXX";
  const int fd = mkstemp(path);
  // An empty text makes the callers' searches for a number, party or total fail. The same happens
  // when pdftotext cannot run, since its error output is discarded below.
  if (fd < 0) return "";
  close(fd);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before pdftotext opens it.
  std::ofstream(path, std::ios::binary) << pdf;
  std::string text;
  if (FILE* p = popen(("pdftotext -layout " + std::string(path) + " - 2>/dev/null").c_str(), "r")) {
    char buffer[8192];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
    // pclose waits for pdftotext to exit, so nothing is still reading the file when it is removed
    // below.
    pclose(p);
  }
  // When the variable names a directory, a copy of each PDF is kept there as 1.pdf, 2.pdf and so
  // on. The counter is static, so it runs on across tests in one process and starts again at 1 in
  // the next.
  if (const char* keep = std::getenv("LUMENO_PDF_KEEP_DIR")) {
    static int count = 0;
    std::ofstream(std::string(keep) + "/" + std::to_string(++count) + ".pdf", std::ios::binary)
        << pdf;
  }
  std::remove(path);
  return text;
}

// The pattern may match anywhere in the text. A dot does not match a newline, so ".*" stays within
// one row, but "\s+" can cross rows; callers end a pattern with a newline to pin an amount to the
// end of its row.
bool HasLine(const std::string& text, const std::string& pattern) {
  return std::regex_search(text, std::regex(pattern));
}

// Puts a backslash before each regex metacharacter, "$&" being the matched character, so "186.19"
// becomes "186\.19" and its dot matches only a dot. Literal text needs this before it goes into a
// HasLine pattern.
std::string Escaped(const std::string& s) {
  return std::regex_replace(s, std::regex(R"([.()+*?^$|\[\]{}\\])"), R"(\$&)");
}

class DocumentPdfs : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the calls
    // below would still run.
    if (IsSkipped()) return;
    owner_ = server().SignIn("0204800001");
    company_ = server().CreateCompany(owner_, "Kofi Traders");
    ASSERT_EQ(Call("PUT", "/companies/current",
                   {{"address", "12 Ring Road"},
                    {"city", "Accra"},
                    {"region", "Greater Accra"},
                    {"phone", "0302000000"},
                    {"tin", "C0001234567"}})
                  .status,
              200);
    // The name mixes ASCII with two open-o letters and the cedi sign, so finding it in the text
    // shows that the PDF's fonts map these characters back to Unicode.
    party_ = Call("POST", "/parties",
                  {{"name", "Ama Serwaa \u0186k\u0254 GH\u20b5"},
                   {"type", "Customer"},
                   {"phone", "0244000111"}})
                 .data();
  }

  // Sends the owner's token, and company_ when no company is given. Requests as another user, or
  // with no token, go through server().Call directly.
  HttpAnswer Call(const std::string& method, const std::string& path, json body = nullptr,
                  const std::string& company = "") const {
    return server().Call(method, path, std::move(body), owner_.access_token,
                         company.empty() ? company_ : company);
  }

  // Line i has quantity 1 + i % 3 and price 1000 + i, so three lines give 2 x 1001 + 3 x 1002 + 1
  // x 1003 = 6011 pesewas before the discount. Keys in extra replace the defaults whole, lineItems
  // included.
  json MakeDocument(int lines, json extra = json::object()) const {
    json items = json::array();
    for (int i = 1; i <= lines; ++i) {
      items.push_back({{"description", "Line item " + std::to_string(i)},
                       {"quantity", 1 + i % 3},
                       {"unitPricePesewas", 1000 + i}});
    }
    json request = {{"documentType", "SaleInvoice"}, {"partyId", party_["id"]},
                    {"invoiceDate", "2026-03-01"},   {"dueDate", "2026-03-31"},
                    {"discountPesewas", 100},        {"lineItems", items}};
    request.update(extra);
    auto made = Call("POST", "/invoices", request);
    // This is EXPECT because the ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(made.status, 201) << made.body;
    return made.data();
  }

  // Reads nothing but the id from doc, so a bare object with an id is enough for a document that
  // was not made by MakeDocument.
  HttpAnswer Pdf(const json& doc) const {
    return Call("GET", "/invoices/" + doc["id"].get<std::string>() + "/pdf");
  }
  HttpAnswer Preview(const json& doc, json body) const {
    return Call("POST", "/invoices/" + doc["id"].get<std::string>() + "/preview-pdf",
                std::move(body));
  }

  // The PDF's text carries the document's number, party, every line with its total, the levies
  // and totals as the service computed them.
  void ExpectDocument(const std::string& text, const json& doc, bool thermal) const {
    using domain::FormatGhs;
    EXPECT_NE(text.find(doc["invoiceNumber"].get<std::string>()), std::string::npos);
    EXPECT_NE(text.find("Ama Serwaa \u0186k\u0254 GH\u20b5"), std::string::npos);
    for (const json& line : doc["lineItems"]) {
      // The "\s" after the description keeps "Line item 1" from matching the row of "Line item
      // 10", and the closing newline requires the line's total to be the last thing on the row.
      const std::string row = Escaped(line["description"].get<std::string>()) + R"(\s.*)" +
                              Escaped(FormatGhs(line["totalPesewas"].get<int64_t>())) + "\n";
      // Stops at the first missing row instead of reporting up to 300. ASSERT leaves only this
      // helper; the calling test carries on with its own checks.
      ASSERT_TRUE(HasLine(text, row)) << line["description"];
    }
    const auto value = [&](const char* field) {
      return R"(\s+)" + Escaped(FormatGhs(doc[field].get<int64_t>())) + "\n";
    };
    EXPECT_TRUE(HasLine(text, "Subtotal" + value("subtotalPesewas")));
    // The 100 is MakeDocument's default discount, so a document made with another discount does
    // not fit this helper.
    EXPECT_TRUE(HasLine(text, R"(Discount\s+-)" + Escaped(FormatGhs(100)) + "\n"));
    EXPECT_TRUE(HasLine(text, R"(VAT \(15%\))" + value("vatPesewas")));
    EXPECT_TRUE(HasLine(text, R"(NHIL \(2\.5%\))" + value("nhilPesewas")));
    EXPECT_TRUE(HasLine(text, R"(GETFund \(2\.5%\))" + value("getfundPesewas")));
    // The search is case-sensitive, so "Total" cannot match inside "Subtotal", and the receipt's
    // capitals need their own label.
    EXPECT_TRUE(HasLine(text, std::string(thermal ? "TOTAL" : "Total") + value("totalPesewas")));
    EXPECT_EQ(text.find("COVID"), std::string::npos) << "a levy at 0 has no row";
  }

  ServerProcess::Session owner_;
  std::string company_;
  json party_;
};

TEST_P(DocumentPdfs, EveryTemplatePrintsShortAndLongDocumentsWithTheirFigures) {
  const json short_doc = MakeDocument(3);
  const json long_doc = MakeDocument(300);
  // ExpectDocument loops over the lines in the service's answer, so if the service dropped some,
  // the PDF check alone would not notice.
  ASSERT_EQ(long_doc["lineItems"].size(), 300u);
  // Sanity of the service's figures the PDFs are checked against: 3 lines of 1001..1003.
  EXPECT_EQ(short_doc["subtotalPesewas"], 2 * 1001 + 3 * 1002 + 1 * 1003);

  for (const char* name : kTemplates) {
    SCOPED_TRACE(name);
    for (const json* doc : {&short_doc, &long_doc}) {
      const auto pdf = Preview(*doc, {{"template", name}});
      ASSERT_EQ(pdf.status, 200) << pdf.body;
      EXPECT_EQ(pdf.headers.at("content-type"), "application/pdf");
      // Searching backwards from position 0 can only match at the very start, so this is a prefix
      // test.
      ASSERT_EQ(pdf.body.rfind("%PDF-", 0), 0u);
      const std::string text = PdfText(pdf.body);
      ExpectDocument(text, *doc, std::string(name) == "Thermal");
      if (std::string(name) == "Thermal") {
        EXPECT_EQ(text.find("Page 1"), std::string::npos) << "a receipt has no page numbers";
        continue;
      }
      EXPECT_NE(text.find("INVOICE"), std::string::npos);
      EXPECT_NE(text.find("Due: 2026-03-31"), std::string::npos);
      EXPECT_NE(text.find("TIN: C0001234567"), std::string::npos);
      // Every page carries the footer with the page count.
      const std::size_t pages = std::count(text.begin(), text.end(), '\f');
      // pdftotext ends each page with a form feed, which makes their count the page count. The
      // lower bound shows that the long document really breaks across pages, so the footer loop
      // below covers more than a single page.
      if (doc == &long_doc) {
        EXPECT_GT(pages, 5u);
      }
      for (std::size_t n = 1; n <= pages; ++n) {
        EXPECT_TRUE(HasLine(text, "Generated by Lumeno \\| Page " + std::to_string(n) + " of " +
                                      std::to_string(pages)))
            << "page " << n;
      }
    }
  }
}

// A dollar invoice (USD 10.01 at 15.5 with the levies in force, USD 10.00 of it paid) prints its
// cedi figures and below them its rate, dollar total and dollar balance, in every template.
TEST_P(DocumentPdfs, ADollarInvoicePrintsItsRateAndDollarFigures) {
  // USD 10.01 at 15.5 is 155.155 cedis, sent rounded as 15516 pesewas. The levies add 15 + 2.5 +
  // 2.5 percent: 155.16 + 23.27 + 3.88 + 3.88 = 186.19. The lines argument is 0 because extra
  // brings its own lineItems.
  const json doc = MakeDocument(0, {{"currencyCode", "USD"},
                                    {"exchangeRate", 15.5},
                                    {"discountPesewas", 0},
                                    {"lineItems",
                                     {{{"description", "Laptop bag"},
                                       {"quantity", 1},
                                       {"unitPricePesewas", 15516},
                                       {"foreignUnitPriceMinorUnits", 1001}}}}});
  const json account = Call("POST", "/accounts", {{"name", "Bank"}, {"type", "Bank"}}).data();
  // USD 10.00 at 15.5 pays 155.00 cedis. doc was returned before this payment, so its balance is
  // out of date and only its id is used from here on.
  ASSERT_EQ(Call("POST", "/invoices/" + doc["id"].get<std::string>() + "/payments",
                 {{"foreignAmountMinorUnits", 1000},
                  {"accountId", account["id"]},
                  {"paymentMethod", "BankTransfer"}})
                .status,
            201);
  for (const char* name : kTemplates) {
    SCOPED_TRACE(name);
    const auto pdf = Preview(doc, {{"template", name}});
    ASSERT_EQ(pdf.status, 200) << pdf.body;
    const std::string text = PdfText(pdf.body);
    const std::string balance = std::string(name) == "Thermal" ? "Balance" : "Balance Due";
    // The raw string holds a real newline before its closing parenthesis, which pins the amount to
    // the end of its row.
    EXPECT_TRUE(HasLine(text, R"(GHS 186\.19
)")) << text;
    // 186.19 less the 155.00 paid leaves 31.19.
    EXPECT_TRUE(HasLine(text, balance + R"(\s+GHS 31\.19
)")) << text;
    EXPECT_TRUE(HasLine(text, R"(Exchange Rate \(USD\)\s+15\.5000
)")) << text;
    EXPECT_TRUE(HasLine(text, R"(Total \(USD\)\s+\$12\.01
)")) << text;
    // 12.01 less the 10.00 paid leaves 2.01. The dollar sign is escaped because it is an anchor in
    // a regex.
    EXPECT_TRUE(HasLine(text, balance + R"( \(USD\)\s+\$2\.01
)")) << text;
  }
}

TEST_P(DocumentPdfs, TheDownloadUsesTheSavedTemplateAndASafeName) {
  // Pdf sends no template of its own, so the receipt layout and footer text checked below can only
  // come from these saved settings.
  ASSERT_EQ(Call("PUT", "/companies/current",
                 {{"isTaxInclusive", false},
                  {"taxScheme", "Standard"},
                  {"invoiceTemplate", "Thermal"},
                  {"invoiceSettings", {{"paperSize", "Thermal58mm"}, {"footerText", "Medaase!"}}}})
                .status,
            200);
  const json doc = MakeDocument(2);
  const auto pdf = Pdf(doc);
  ASSERT_EQ(pdf.status, 200) << pdf.body;
  EXPECT_EQ(pdf.headers.at("content-disposition"),
            "attachment; filename=\"INV-0001.pdf\"; filename*=UTF-8''INV-0001.pdf");
  const std::string text = PdfText(pdf.body);
  EXPECT_NE(text.find("Medaase!"), std::string::npos);
  EXPECT_NE(text.find("TOTAL"), std::string::npos) << "the receipt layout";

  // A pushed document's number is outside input: its download name keeps no path or quote.
  const std::string at = "2026-03-01T09:00:00.000Z";
  json line = {
      {"id", "l1"},          {"description", "Cement"}, {"quantity", 1},  {"unitPricePesewas", 500},
      {"totalPesewas", 500}, {"createdAt", at},         {"updatedAt", at}};
  // The number is set through a sync push because the device supplies it there, whereas
  // MakeDocument sends none and the service numbers the invoice. The amounts agree with the single
  // line of 1 x 500.
  json pushed = {{"id", "doc-odd"},
                 {"documentType", "SaleInvoice"},
                 {"invoiceNumber", "../\"x\";7"},
                 {"partyId", party_["id"]},
                 {"invoiceDate", "2026-03-01"},
                 {"subtotalPesewas", 500},
                 {"totalPesewas", 500},
                 {"paidPesewas", 0},
                 {"balancePesewas", 500},
                 {"status", "Sent"},
                 {"createdByUserId", ""},
                 {"createdAt", at},
                 {"updatedAt", at},
                 {"lineItems", json::array({line})}};
  auto push = Call("POST", "/sync/push",
                   {{"deviceId", "device-a"},
                    {"changes",
                     {{{"entityType", "invoice"},
                       {"entityId", "doc-odd"},
                       {"operation", "create"},
                       {"payload", pushed},
                       {"clientTimestamp", at}}}}});
  ASSERT_EQ(push.status, 200) << push.body;
  // The answer lists accepted changes separately, so a status of 200 does not by itself show that
  // the document was stored.
  ASSERT_EQ(push.data()["accepted"].size(), 1u) << push.body;
  const auto odd = Pdf({{"id", "doc-odd"}});
  ASSERT_EQ(odd.status, 200) << odd.body;
  // In the quoted name the slash, both quotes and the semicolon each become an underscore, turning
  // ../"x";7 into ..__x__7. The UTF-8 form keeps the semicolon, percent-encoded as %3B.
  EXPECT_EQ(odd.headers.at("content-disposition"),
            "attachment; filename=\"..__x__7.pdf\"; filename*=UTF-8''..__x_%3B7.pdf");
}

TEST_P(DocumentPdfs, ThePreviewChecksItsTemplateAndSettings) {
  const json doc = MakeDocument(1);
  // what is printed when a case fails, and the EXPECT in the loop lets the remaining cases run.
  struct Case {
    const char* what;
    json body;
    int status;
  };
  const Case cases[] = {
      {"no body fields: the saved template", json::object(), 200},
      {"landscape A5 Modern",
       {{"template", "Modern"}, {"settings", {{"paperSize", "A5"}, {"isLandscape", true}}}},
       200},
      {"unknown template", {{"template", "Fancy"}}, 400},
      {"template not a text", {{"template", 3}}, 400},
      {"settings not an object", {{"settings", "A4"}}, 400},
      {"unknown paper", {{"settings", {{"paperSize", "A3"}}}}, 400},
      {"bad colour", {{"settings", {{"accentColor", "blue"}}}}, 400},
      {"footer too long", {{"settings", {{"footerText", std::string(121, 'x')}}}}, 400},
      {"flag not a flag", {{"settings", {{"showSignature", "yes"}}}}, 400},
  };
  for (const Case& c : cases) {
    const auto answer = Preview(doc, c.body);
    EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
  }
  // Trying a template stores nothing.
  EXPECT_EQ(Call("GET", "/companies/current").data()["invoiceTemplate"], "Classic");
}

TEST_P(DocumentPdfs, OnlyTheCompanysReadersGetItsDocuments) {
  const json doc = MakeDocument(1);
  // Another company's member asking for this id in their own company: not found.
  const auto other = server().SignIn("0204800002");
  const std::string other_company = server().CreateCompany(other, "Yaw Stores");
  auto foreign = server().Call("GET", "/invoices/" + doc["id"].get<std::string>() + "/pdf", nullptr,
                               other.access_token, other_company);
  // The company header decides where the id is looked up, so a document of another company gets
  // the same 404 as an id that does not exist.
  EXPECT_EQ(foreign.status, 404) << foreign.body;
  // ... nor in this one, which they do not belong to.
  foreign = server().Call("POST", "/invoices/" + doc["id"].get<std::string>() + "/preview-pdf",
                          json::object(), other.access_token, company_);
  EXPECT_EQ(foreign.status, 403) << foreign.body;
  // With no token the request is refused as unauthenticated, before membership could matter.
  EXPECT_EQ(server().Call("GET", "/invoices/" + doc["id"].get<std::string>() + "/pdf").status, 401);
  EXPECT_EQ(Call("GET", "/invoices/no-such-document/pdf").status, 404);
}

TEST_P(DocumentPdfs, LogosAreDrawnWhenPngOrJpegAndLeftOutOtherwise) {
  const json doc = MakeDocument(1);
  // Builds the multipart body by hand and sends it raw. The part declares image/png for the WebP
  // bytes too, so the declared type does not tell the two uploads apart.
  auto upload = [&](const std::string& bytes) {
    const std::string boundary = "----lumeno-pdf-boundary";
    const std::string body = "--" + boundary +
                             "\r\nContent-Disposition: form-data; name=\"file\"; "
                             "filename=\"logo\"\r\nContent-Type: image/png\r\n\r\n" +
                             bytes + "\r\n--" + boundary + "--\r\n";
    return SendHttp(server().port(), "POST", "/api/v1/companies/current/logo",
                    {{"Authorization", "Bearer " + owner_.access_token},
                     {"X-Company-Id", company_},
                     {"Content-Type", "multipart/form-data; boundary=" + boundary}},
                    body);
  };
  // Taken before any upload as a baseline: it has no image object, so one that appears later must
  // come from the logo.
  const auto plain = Pdf(doc);
  ASSERT_EQ(upload(kPng).status, 200);
  const auto with_png = Pdf(doc);
  ASSERT_EQ(with_png.status, 200);
  EXPECT_NE(with_png.body.find("/Subtype /Image"), std::string::npos) << "the logo is drawn";
  EXPECT_EQ(plain.body.find("/Subtype /Image"), std::string::npos);

  // The explicit length is needed because the literal contains zero bytes; without it the string
  // would end after five characters.
  std::string webp("RIFF\x20\x00\x00\x00WEBPVP8 ", 16);
  webp.resize(64, '\0');
  ASSERT_EQ(upload(webp).status, 200);
  const auto with_webp = Pdf(doc);
  ASSERT_EQ(with_webp.status, 200) << with_webp.body;
  EXPECT_EQ(with_webp.body.find("/Subtype /Image"), std::string::npos);
  // A missing image could also mean that no logo was stored, so the log line shows that the
  // renderer met the logo and left it out for its format.
  EXPECT_NE(server().Log().find("not PNG or JPEG; drawn without it"), std::string::npos);
}

// TEST_P only defines the test bodies; this instantiation is what makes them run, once for each
// engine.
LUMENO_ON_BOTH_ENGINES(DocumentPdfs);

}  // namespace
}  // namespace lumeno::testing
