// The message gateway against small fake providers on loopback.

#include "messaging/gateway.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "common/crypto.h"
#include "http/server.h"

namespace lumeno::messaging {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// An HTTP provider on loopback that records what it receives and answers `status`.
class FakeHttpProvider {
 public:
  // Port 0 lets the system pick a free port, so url() has a real port to report only after
  // Listen() has bound one. Listening comes before the thread starts, so a client can connect as
  // soon as the constructor returns, even if Run() has not yet begun.
  explicit FakeHttpProvider(int status) {
    http::ServerOptions o;
    o.address = "127.0.0.1";
    o.port = 0;
    o.threads = 1;
    // This handler runs on the server's side while the test thread may be calling requests(),
    // hence the lock around the list. The request is stored as a copy, so it outlives the exchange
    // that produced it.
    server_ = std::make_unique<http::HttpServer>(o, [this, status](http::Request& r) {
      std::lock_guard lock(mu_);
      requests_.push_back(r);
      http::Response res;
      res.status = status;
      res.body = "{}";
      return res;
    });
    EXPECT_EQ(server_->Listen(), "");
    thread_ = std::thread([this] { server_->Run(false); });
  }
  // Stop() has to come before join(): the thread is inside Run(), and joining first would wait for
  // a loop that nobody has told to end.
  ~FakeHttpProvider() {
    server_->Stop();
    thread_.join();
  }
  std::string url() const {
    return "http://127.0.0.1:" + std::to_string(server_->port()) + "/send";
  }
  // Returns a copy taken under the lock, so a test can inspect it without holding up the handler.
  std::vector<http::Request> requests() {
    std::lock_guard lock(mu_);
    return requests_;
  }

 private:
  std::unique_ptr<http::HttpServer> server_;
  std::thread thread_;
  std::mutex mu_;
  std::vector<http::Request> requests_;
};

// A one-message SMTP server on loopback that records the conversation.
class FakeSmtp {
 public:
  // The acceptor binds and listens in the initializer list, before the thread exists. port() is
  // therefore valid at once, and a client that connects before Serve() reaches accept() waits in
  // the queue.
  FakeSmtp() : acceptor_(ioc_, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)) {
    thread_ = std::thread([this] { Serve(); });
  }
  // Serve() ends after one client has connected and then sent QUIT or dropped the connection, so a
  // test that creates a FakeSmtp has to send something to it or this join waits.
  ~FakeSmtp() { thread_.join(); }
  int port() const { return acceptor_.local_endpoint().port(); }
  const std::string& transcript() const { return transcript_; }

 private:
  // Serves one connection as a small state machine. Commands are read line by line; after DATA the
  // next read takes the whole message up to the lone dot, and then the loop returns to commands.
  // What the client sends is appended to the transcript, while the server's replies are not.
  void Serve() {
    tcp::socket s(ioc_);
    acceptor_.accept(s);
    auto say = [&](const std::string& line) { net::write(s, net::buffer(line + "\r\n")); };
    say("220 fake ESMTP");
    net::streambuf buf;
    bool data = false;
    boost::system::error_code ec;
    for (;;) {
      // read_until may pull in more bytes than it reports. Only the first n, which include the
      // delimiter, belong to this chunk, so exactly n are consumed and the rest stays in the
      // buffer for the next round.
      const std::size_t n = net::read_until(s, buf, data ? "\r\n.\r\n" : "\r\n", ec);
      if (ec) return;
      std::string chunk(net::buffers_begin(buf.data()),
                        net::buffers_begin(buf.data()) + static_cast<std::ptrdiff_t>(n));
      buf.consume(n);
      transcript_ += chunk;
      // Checked ahead of the commands, so a message whose text happens to begin with QUIT or DATA
      // is still taken as message text.
      if (data) {
        data = false;
        say("250 queued");
      } else if (chunk.rfind("EHLO", 0) == 0 || chunk.rfind("HELO", 0) == 0) {
        say("250 fake");
      } else if (chunk.rfind("DATA", 0) == 0) {
        data = true;
        say("354 go ahead");
      } else if (chunk.rfind("QUIT", 0) == 0) {
        say("221 bye");
        return;
      } else {
        // MAIL FROM and RCPT TO end up here: any sender and recipient are accepted, and the test
        // checks them in the transcript instead.
        say("250 ok");
      }
    }
  }

  net::io_context ioc_;
  tcp::acceptor acceptor_;
  std::thread thread_;
  std::string transcript_;
};

class Gateways : public ::testing::Test {
 protected:
  // libcurl's global setup runs once for the suite, before its first test and so before any
  // gateway makes a request.
  static void SetUpTestSuite() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

TEST_F(Gateways, TheHttpProviderGetsTheMessageAndTheKey) {
  FakeHttpProvider provider(200);
  auto gateway = MakeHttpProviderGateway(provider.url(), "secret-key");
  ASSERT_TRUE(gateway->Send({"sms", "0241234567", std::nullopt, "Your code is 123456"}).ok());
  auto requests = provider.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("authorization"), "Bearer secret-key");
  auto body = nlohmann::json::parse(requests[0].body);
  EXPECT_EQ(body,
            nlohmann::json(
                {{"channel", "sms"}, {"to", "233241234567"}, {"body", "Your code is 123456"}}));
}

// Four spellings of one number, local with a leading 0 or international with 233, must arrive as
// 233244000000. The refused ones are a digit short, end in a letter or are empty. The provider's
// count of four shows that those three failed before anything was sent.
TEST_F(Gateways, PhoneNumbersReachTheProviderInInternationalForm) {
  FakeHttpProvider provider(200);
  auto gateway = MakeHttpProviderGateway(provider.url(), "k");
  for (const char* typed : {"0244 000 000", "+233 24 400 0000", "233244000000", "024-400-0000"}) {
    ASSERT_TRUE(gateway->Send({"whatsapp", typed, std::nullopt, "Hi"}).ok()) << typed;
  }
  for (const char* refused : {"024400000", "0244000000x", ""}) {
    EXPECT_EQ(gateway->Send({"whatsapp", refused, std::nullopt, "Hi"}).code(),
              ErrorCode::kDeliveryFailed)
        << refused;
  }
  auto requests = provider.requests();
  ASSERT_EQ(requests.size(), 4u);
  for (const auto& request : requests) {
    EXPECT_EQ(nlohmann::json::parse(request.body).at("to"), "233244000000") << request.body;
  }
}

// Two different failures give the same code: a provider that answers 500, and an address on
// loopback port 1 where no connection is expected to succeed.
TEST_F(Gateways, AProviderFailureIsADeliveryFailure) {
  FakeHttpProvider provider(500);
  auto gateway = MakeHttpProviderGateway(provider.url(), "k");
  EXPECT_EQ(gateway->Send({"sms", "0241234567", std::nullopt, "x"}).code(),
            ErrorCode::kDeliveryFailed);
  auto nowhere = MakeHttpProviderGateway("http://127.0.0.1:1/none", "k");
  EXPECT_EQ(nowhere->Send({"sms", "0241234567", std::nullopt, "x"}).code(),
            ErrorCode::kDeliveryFailed);
}

TEST_F(Gateways, EmailGoesOverSmtp) {
  FakeSmtp smtp;
  auto gateway = MakeSmtpGateway(
      {"smtp://127.0.0.1:" + std::to_string(smtp.port()), "", "", "no-reply@lumeno.test"});
  Status sent = gateway->Send({"email", "ama@example.com", "Your Lumeno sign-in code",
                               "Your Lumeno sign-in code is 123456."});
  ASSERT_TRUE(sent.ok()) << sent.message();
  const std::string& t = smtp.transcript();
  EXPECT_NE(t.find("MAIL FROM:<no-reply@lumeno.test>"), std::string::npos) << t;
  EXPECT_NE(t.find("RCPT TO:<ama@example.com>"), std::string::npos) << t;
  EXPECT_NE(t.find("Subject: Your Lumeno sign-in code"), std::string::npos) << t;
  EXPECT_NE(t.find("is 123456."), std::string::npos) << t;
}

// Only "sms" has a provider in the map, so the WhatsApp message falls through to the outbox, which
// writes one JSON object per line. Counting both sides shows that a message goes to one place and
// not to both.
TEST_F(Gateways, UnconfiguredChannelsGoToTheOutbox) {
  // The random suffix keeps concurrent or aborted runs from reading each other's outbox, which
  // would upset the line count below.
  const auto dir = std::filesystem::temp_directory_path() / ("lumeno-outbox-" + RandomToken(6));
  std::filesystem::create_directories(dir);
  SystemClock clock;
  FakeHttpProvider sms(200);
  std::map<std::string, std::unique_ptr<MessageGateway>> providers;
  providers["sms"] = MakeHttpProviderGateway(sms.url(), "");
  auto gateway = MakeRoutingGateway(std::move(providers),
                                    MakeOutboxGateway((dir / "outbox.jsonl").string(), clock));
  ASSERT_TRUE(gateway->Send({"sms", "0241234567", std::nullopt, "by sms"}).ok());
  ASSERT_TRUE(gateway->Send({"whatsapp", "0241234567", std::nullopt, "by outbox"}).ok());
  EXPECT_EQ(sms.requests().size(), 1u);
  std::ifstream in(dir / "outbox.jsonl");
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["channel"], "whatsapp");
  EXPECT_EQ(lines[0]["body"], "by outbox");
  // A message without a subject leaves the key out altogether; a null value would still count as
  // contained.
  EXPECT_FALSE(lines[0].contains("subject"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lumeno::messaging
