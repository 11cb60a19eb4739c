// What every request meets before any handler: the envelope on failures, limits, CORS, /health
// and the built client with its single-page fallback.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "http/static_files.h"
#include "support/server_process.h"
#include "support/test_databases.h"

namespace lumeno::testing {
namespace {

// One server and one web root serve all tests of this suite, which saves a start per test. The
// tests therefore must not change anything another one relies on. Both are held by static
// pointers, because they are made in SetUpTestSuite, before any fixture object exists.
class Transport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    web_root_ = new std::string(MakeTempDir());
    const std::filesystem::path root(*web_root_);
    std::filesystem::create_directories(root / "assets");
    // The stream is a temporary, so the file is written and closed at the end of the statement,
    // before the server starts.
    std::ofstream(root / "index.html") << "<!doctype html><title>Lumeno</title>";
    std::ofstream(root / "assets" / "app-1234.js") << "console.log(1)";
    std::ofstream(root / "assets" / "sqlite3.wasm") << "\0asm";
    server_ = new ServerProcess("", {"--web-root", *web_root_, "--allowed-origins",
                                     "http://localhost:5173,lumeno://localhost"});
  }
  static void TearDownTestSuite() {
    // The server goes first, so the directory is not removed while it is still being served.
    delete server_;
    std::filesystem::remove_all(*web_root_);
    delete web_root_;
  }
  static int port() { return server_->port(); }

  static std::string* web_root_;
  static ServerProcess* server_;
};
std::string* Transport::web_root_ = nullptr;
ServerProcess* Transport::server_ = nullptr;

TEST_F(Transport, FailuresAnswerTheEnvelope) {
  // An unknown path gives 404, even under /api/v2, where the client's page must not step in; a
  // known path with another method gives 405. The byte \xff is not valid UTF-8 and counts as
  // malformed JSON. The blank body is 1048577 bytes, one more than 1 MiB, and %zz is not a hex
  // escape.
  struct Case {
    std::string method;
    std::string target;
    std::string body;
    int status;
    std::string code;
  } cases[] = {
      {"GET", "/api/v1/no-such-thing", "", 404, "NOT_FOUND"},
      {"GET", "/api/v2/companies", "", 404, "NOT_FOUND"},
      {"DELETE", "/api/v1/companies", "", 405, "METHOD_NOT_ALLOWED"},
      {"POST", "/health", "", 405, "METHOD_NOT_ALLOWED"},
      {"POST", "/api/v1/auth/verify-otp", "{\"phoneNumber\":", 400, "MALFORMED_JSON"},
      {"POST", "/api/v1/auth/verify-otp", "{\"phoneNumber\":\"\xff\"}", 400, "MALFORMED_JSON"},
      {"POST", "/api/v1/auth/refresh", std::string(1024 * 1024 + 1, ' '), 413, "PAYLOAD_TOO_LARGE"},
      {"GET", "/api/v1/files/%zz", "", 400, "BAD_REQUEST"},
  };
  for (const auto& c : cases) {
    auto a = SendHttp(port(), c.method, c.target, {{"Content-Type", "application/json"}}, c.body);
    EXPECT_EQ(a.status, c.status) << c.method << " " << c.target;
    EXPECT_EQ(a.error_code(), c.code) << c.method << " " << c.target;
    EXPECT_EQ(a.headers["content-type"], "application/json");
    EXPECT_FALSE(a.json.value("success", true));
    EXPECT_TRUE(a.json.contains("data"));
  }
  // A 405 must also name the methods the path does accept.
  EXPECT_EQ(SendHttp(port(), "DELETE", "/api/v1/companies").headers["allow"], "POST");
}

TEST_F(Transport, MalformedHttpIsAnsweredAndClosed) {
  // Sent as raw bytes, because the request line itself has to be broken.
  const std::string answer = SendRaw(port(), "GARBAGE\r\n\r\n");
  EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
  EXPECT_NE(answer.find("\"BAD_REQUEST\""), std::string::npos);
  // Only the headers are sent. The 413 must follow from the announced length, as a server waiting
  // for the body would never get it.
  const std::string big = SendRaw(
      port(), "POST /api/v1/auth/refresh HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\n");
  EXPECT_EQ(big.rfind("HTTP/1.1 413", 0), 0u) << big;
}

TEST_F(Transport, HealthAnswersOnTheOrigin) {
  auto a = SendHttp(port(), "GET", "/health");
  EXPECT_EQ(a.status, 200);
  EXPECT_TRUE(a.ok());
  EXPECT_EQ(SendHttp(port(), "HEAD", "/health").status, 200);
}

TEST_F(Transport, KnownOriginsMayCallFromABrowser) {
  // This is the question a browser asks by itself before a PUT with these headers; it sends the
  // real request only if the answer allows the origin, the method and each header.
  auto preflight = SendHttp(port(), "OPTIONS", "/api/v1/companies/current",
                            {{"Origin", "http://localhost:5173"},
                             {"Access-Control-Request-Method", "PUT"},
                             {"Access-Control-Request-Headers", "authorization,x-company-id"}});
  EXPECT_EQ(preflight.status, 204);
  EXPECT_EQ(preflight.headers["access-control-allow-origin"], "http://localhost:5173");
  for (const char* h : {"Authorization", "Content-Type", "X-Company-Id"}) {
    EXPECT_NE(preflight.headers["access-control-allow-headers"].find(h), std::string::npos) << h;
  }
  EXPECT_NE(preflight.headers["access-control-allow-methods"].find("PUT"), std::string::npos);

  // No such route exists, so this shows that error answers carry the header too. Without it a
  // browser would hide the error from the client.
  auto desktop = SendHttp(port(), "GET", "/api/v1/nothing", {{"Origin", "lumeno://localhost"}});
  EXPECT_EQ(desktop.headers["access-control-allow-origin"], "lumeno://localhost");

  auto stranger =
      SendHttp(port(), "OPTIONS", "/api/v1/companies",
               {{"Origin", "https://evil.example"}, {"Access-Control-Request-Method", "POST"}});
  EXPECT_EQ(stranger.status, 403);
  EXPECT_EQ(stranger.headers.count("access-control-allow-origin"), 0u);
  // For a plain request only the absence of the header is checked; that alone keeps a browser from
  // handing the answer to the page.
  EXPECT_EQ(SendHttp(port(), "GET", "/health", {{"Origin", "https://evil.example"}})
                .headers.count("access-control-allow-origin"),
            0u);
}

// The desktop window serves the client from its own scheme; a service started with no origins
// configured, as the run command starts it, must let that window call it.
TEST(TransportDefaults, TheDesktopWindowsOriginIsAllowedOutOfTheBox) {
  // Starts its own server without options, which is why this test stands outside the fixture,
  // whose server is given a list of origins.
  ServerProcess server("", {});
  for (const char* origin : {"lumeno-app://localhost", "http://localhost:5173"}) {
    auto preflight = SendHttp(server.port(), "OPTIONS", "/api/v1/auth/send-otp",
                              {{"Origin", origin},
                               {"Access-Control-Request-Method", "POST"},
                               {"Access-Control-Request-Headers", "content-type"}});
    // Integer division accepts any 2xx status, for example 204 / 100 = 2.
    EXPECT_EQ(preflight.status / 100, 2) << origin;
    EXPECT_EQ(preflight.headers["access-control-allow-origin"], origin);
  }
  auto stranger =
      SendHttp(server.port(), "OPTIONS", "/api/v1/auth/send-otp",
               {{"Origin", "https://evil.example"}, {"Access-Control-Request-Method", "POST"}});
  EXPECT_EQ(stranger.status, 403);
}

TEST_F(Transport, TheBuiltClientIsServedWithTheSinglePageFallback) {
  // A path with no file, such as /invoices/new, gets the page, since the client does its own
  // routing. A missing asset gets a JSON 404, as HTML in place of a script would only fail later
  // in the browser. Paths that climb out with dots, plain or escaped, are 404 as well.
  struct Case {
    std::string target;
    int status;
    std::string type;
  } cases[] = {
      {"/", 200, "text/html; charset=utf-8"},
      {"/invoices/new", 200, "text/html; charset=utf-8"},
      {"/assets/app-1234.js", 200, "text/javascript; charset=utf-8"},
      {"/assets/sqlite3.wasm", 200, "application/wasm"},
      {"/assets/missing.js", 404, "application/json"},
      {"/../../etc/passwd", 404, "application/json"},
      {"/%2e%2e/%2e%2e/etc/passwd", 404, "application/json"},
  };
  for (const auto& c : cases) {
    auto a = SendHttp(port(), "GET", c.target);
    EXPECT_EQ(a.status, c.status) << c.target;
    EXPECT_EQ(a.headers["content-type"], c.type) << c.target;
  }
  EXPECT_NE(SendHttp(port(), "GET", "/settings/company").body.find("<title>Lumeno"),
            std::string::npos);
  // The age is one year in seconds, 365 * 86400 = 31536000. The answer may be cached that long
  // without asking again, so changed content needs a new file name.
  EXPECT_EQ(SendHttp(port(), "GET", "/assets/app-1234.js").headers["cache-control"],
            "public, max-age=31536000, immutable");
  // The fallback does not answer a POST, even on a path where GET would give the page.
  EXPECT_EQ(SendHttp(port(), "POST", "/invoices").status, 405);
}

// The client in a browser holds the signed-in session and shows texts from other users: its
// pages load and run only what it is built from (the policy's content is checked in unit tests).
TEST_F(Transport, TheClientIsServedWithItsContentSecurityPolicy) {
  // The list covers the page by both of its names, a client route and assets, so the header must
  // be on each kind of answer and not just on HTML.
  for (const char* target :
       {"/", "/invoices/new", "/index.html", "/assets/app-1234.js", "/assets/sqlite3.wasm"}) {
    auto a = SendHttp(port(), "GET", target);
    EXPECT_EQ(a.status, 200) << target;
    EXPECT_EQ(a.headers["content-security-policy"], http::ClientContentSecurityPolicy(""))
        << target;
  }
  EXPECT_EQ(SendHttp(port(), "GET", "/health").headers.count("content-security-policy"), 0u);
}

TEST_F(Transport, KeepAliveServesManyRequestsOnOneConnection) {
  std::string pipeline;
  // All requests are written at once, before any answer is read. The last one asks to close, so
  // the connection ends after its answer.
  for (int i = 0; i < 20; ++i) pipeline += "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
  pipeline += "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  const std::string answer = SendRaw(port(), pipeline);
  std::size_t count = 0;
  // Counts status lines in the joined answers: 20 from the loop and the closing one make 21.
  for (std::size_t p = answer.find("HTTP/1.1 200"); p != std::string::npos;
       p = answer.find("HTTP/1.1 200", p + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 21u);
}

}  // namespace
}  // namespace lumeno::testing
