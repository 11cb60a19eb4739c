// The one HTTP request helper against a small server on loopback.

#include "net/http_client.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "http/server.h"

namespace lumeno::net {
namespace {

// Answers every request with `answer` and keeps the last request it received.
class EchoServer {
 public:
  // The answer is captured by value because the handler outlives this constructor's parameter.
  // Replying 201 rather than the usual 200 lets the tests see that the status comes from the
  // server and is not assumed.
  explicit EchoServer(std::string answer) {
    http::ServerOptions o;
    o.address = "127.0.0.1";
    o.port = 0;
    o.threads = 1;
    server_ = std::make_unique<http::HttpServer>(o, [this, answer](http::Request& r) {
      std::lock_guard lock(mu_);
      last_ = r;
      http::Response res;
      res.status = 201;
      res.body = answer;
      return res;
    });
    EXPECT_EQ(server_->Listen(), "");
    thread_ = std::thread([this] { server_->Run(false); });
  }
  ~EchoServer() {
    server_->Stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(server_->port()) + "/x"; }
  // Gives a copy under the lock; before the first request it is a default-constructed Request.
  http::Request last() {
    std::lock_guard lock(mu_);
    return last_;
  }

 private:
  std::unique_ptr<http::HttpServer> server_;
  std::thread thread_;
  std::mutex mu_;
  http::Request last_;
};

class HttpClient : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The answer is exactly 100 bytes against a limit of 100, so the limit is inclusive; the next test
// sends 101 bytes to cover the other side.
TEST_F(HttpClient, SendsTheRequestAndKeepsTheAnswerWithinItsLimit) {
  EchoServer server(std::string(100, 'a'));
  HttpRequest post;
  post.method = "POST";
  post.url = server.url();
  post.headers = {"Content-Type: application/json", "Authorization: Bearer k"};
  post.body = R"({"tin":"C0001234567"})";
  post.max_answer = 100;
  const HttpResult answer = Send(post);
  ASSERT_TRUE(answer.reached()) << answer.failure;
  EXPECT_EQ(answer.status, 201);
  EXPECT_EQ(answer.body, std::string(100, 'a'));
  const http::Request seen = server.last();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.body, post.body);
  EXPECT_EQ(seen.Header("authorization"), "Bearer k");

  // A GET carries no body even when one is given.
  HttpRequest get = post;
  get.method = "GET";
  ASSERT_TRUE(Send(get).reached());
  EXPECT_EQ(server.last().method, "GET");
  EXPECT_EQ(server.last().body, "");
}

// A limit of 0 does not mean that a non-empty answer is too large. It means the body is not
// wanted: the same 101 bytes that fail at 100 are dropped here, and the request still succeeds
// with its status.
TEST_F(HttpClient, AnAnswerOverTheLimitFailsAndAnUnkeptOneIsDropped) {
  EchoServer server(std::string(101, 'a'));
  HttpRequest request;
  request.url = server.url();
  request.max_answer = 100;
  EXPECT_EQ(Send(request).failure, "answer too large");
  request.max_answer = 0;
  const HttpResult dropped = Send(request);
  EXPECT_TRUE(dropped.reached());
  EXPECT_EQ(dropped.status, 201);
  EXPECT_EQ(dropped.body, "");
}

// A failed transfer shows up through reached(), not as a made-up status. The file case sets a
// limit of 1024 so that a body would be kept if the scheme were let through; the empty body then
// shows that nothing was read.
TEST_F(HttpClient, TransportFailuresAreReportedNotAnswered) {
  HttpRequest nowhere;
  nowhere.url = "http://127.0.0.1:1/none";
  EXPECT_FALSE(Send(nowhere).reached());
  // An address in another scheme is refused when the caller allows web addresses only.
  HttpRequest file;
  file.url = "file:///etc/hostname";
  file.protocols = "http,https";
  file.max_answer = 1024;
  const HttpResult refused = Send(file);
  EXPECT_FALSE(refused.reached());
  EXPECT_EQ(refused.body, "");
}

// CR and LF are each replaced by a space, which is why two spaces follow "key" and the text cannot
// start a second header. In a path segment the slash, question mark, equals sign and space are
// percent-encoded, so the value stays one segment.
TEST(HttpClientText, HeaderValuesAndPathSegmentsCannotBreakOut) {
  EXPECT_EQ(OneLine("key\r\nX-Evil: 1"), "key  X-Evil: 1");
  EXPECT_EQ(EscapePathSegment("ref/1?a=b c"), "ref%2F1%3Fa%3Db%20c");
}

}  // namespace
}  // namespace lumeno::net
