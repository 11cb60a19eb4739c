/*
 * Feeds literal request text to the target and multipart parsers and checks both the decoded
 * values and the refusals. It then looks at the way out: the error codes with their HTTP statuses,
 * and the JSON envelopes that carry failures and pages. The code list is the one case that depends
 * on a file, whose path is fixed at build time. The others need neither a server nor shared state,
 * so they can run in any order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "http/envelope.h"
#include "http/multipart.h"
#include "http/request.h"

namespace lumeno::http {
namespace {

// Splitting happens before decoding, so the %26 in the search text becomes a literal & instead of
// starting a new field, and + becomes a space. "empty=" and the bare "flag" both count, which
// makes four fields.
TEST(Targets, PathsAndQueriesAreDecoded) {
  std::string path;
  Fields query;
  ASSERT_TRUE(ParseTarget("/api/v1/items?search=Kofi+%26+Sons&page=2&empty=&flag", &path, &query));
  EXPECT_EQ(path, "/api/v1/items");
  ASSERT_EQ(query.size(), 4u);
  EXPECT_EQ(query[0], (std::pair<std::string, std::string>{"search", "Kofi & Sons"}));
  EXPECT_EQ(query[2].second, "");
  // In order: no target, no leading slash, an escape cut off after the percent sign, one cut off
  // after a single digit, an escape that is not hexadecimal, and an encoded NUL byte.
  for (const char* bad : {"", "x", "/a%", "/a%4", "/a%zz", "/a%00b"}) {
    EXPECT_FALSE(ParseTarget(bad, &path, &query)) << bad;
  }
}

TEST(Multipart, TheFileFieldIsFound) {
  // The file's data contains a CRLF of its own. A line break ends the part only when the boundary
  // follows it, so "PNG\r\nDATA" must come back whole and without the CRLF that precedes the
  // closing boundary.
  const std::string body =
      "--b\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nhello\r\n"
      "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.png\"\r\n"
      "Content-Type: image/png\r\n\r\nPNG\r\nDATA\r\n--b--\r\n";
  auto f = ReadFormFile("multipart/form-data; boundary=b", body, "file");
  ASSERT_TRUE(f.ok()) << f.status().message();
  EXPECT_EQ(f->filename, "a.png");
  EXPECT_EQ(f->content_type, "image/png");
  EXPECT_EQ(f->data, "PNG\r\nDATA");
  auto quoted = ReadFormFile("multipart/form-data; boundary=\"b\"", body, "file");
  EXPECT_TRUE(quoted.ok());
}

TEST(Multipart, MalformedFormsAreRefused) {
  // This body is well formed for boundary b, so the first three cases below fail because of the
  // content type alone: the wrong type, no boundary, and a boundary that does not occur in the
  // body. The remaining cases break the body: headers without a blank line, a part that is not
  // closed, and no field called "file".
  const std::string ok = "--b\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\nx\r\n--b--";
  struct Case {
    std::string type;
    std::string body;
  } cases[] = {
      {"application/json", ok},
      {"multipart/form-data", ok},
      {"multipart/form-data; boundary=c", ok},
      {"multipart/form-data; boundary=b", "--b\r\nContent-Disposition: form-data; name=\"file\""},
      {"multipart/form-data; boundary=b", "--b\r\nContent-Disposition: x\r\n\r\nnever ends"},
      {"multipart/form-data; boundary=b",
       "--b\r\nContent-Disposition: form-data; name=\"other\"\r\n\r\nx\r\n--b--"},
  };
  for (const auto& c : cases) {
    auto f = ReadFormFile(c.type, c.body, "file");
    EXPECT_FALSE(f.ok()) << c.type << " " << c.body;
    EXPECT_EQ(f.status().code(), ErrorCode::kValidation);
  }
}

// The vocabulary file that the client and the host read must match the service's codes.
TEST(ErrorCodes, TheSharedListMatchesTheService) {
  std::ifstream in(LUMENO_ERROR_CODES_FILE);
  ASSERT_TRUE(in) << LUMENO_ERROR_CODES_FILE;
  std::map<std::string, int> listed;
  std::string line;
  // An entry is a code and its status separated by white space; blank lines and lines starting
  // with # are skipped.
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    std::string code;
    int status = 0;
    ss >> code >> status;
    listed[code] = status;
  }
  std::map<std::string, int> actual;
  // Walks the enum by number, which relies on the codes being consecutive with kValidation first
  // and kInternal last. A code added outside that range would not be compared.
  for (int i = static_cast<int>(ErrorCode::kValidation);
       i <= static_cast<int>(ErrorCode::kInternal); ++i) {
    const auto code = static_cast<ErrorCode>(i);
    actual[std::string(ErrorCodeName(code))] = HttpStatusFor(code);
  }
  // Comparing whole maps catches a code missing on either side as well as a differing status.
  EXPECT_EQ(listed, actual);
}

// The byte 0xff cannot occur in UTF-8, and nlohmann's default dump throws on it, so the envelope
// has to cope with such text and still produce JSON that parses. For the page, 41 items at 20 per
// page round up to 3 pages.
TEST(Envelope, FailuresAreEnvelopesEvenWithBrokenText) {
  auto r = Error(Status(ErrorCode::kValidation, "bad \xff byte"));
  EXPECT_EQ(r.status, 400);
  auto j = nlohmann::json::parse(r.body);
  EXPECT_EQ(j["success"], false);
  EXPECT_EQ(j["errors"][0]["code"], "VALIDATION_ERROR");
  auto page = nlohmann::json::parse(OkPage(nlohmann::json::array(), {2, 20, 41}).body);
  EXPECT_EQ(page["meta"],
            nlohmann::json({{"page", 2}, {"pageSize", 20}, {"totalCount", 41}, {"totalPages", 3}}));
}

}  // namespace
}  // namespace lumeno::http
