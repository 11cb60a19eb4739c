/*
 * Accepts connections and runs each as a Session, a chain of asynchronous steps: read the header,
 * choose the body limit, read the body, call the handler, write the answer, then read the next
 * header or close. Each pending step holds a shared_ptr to its session, which therefore lives
 * until no step is left. Sessions refer to the options and handler kept in Impl. Listen must
 * succeed before Run, because it binds the port and queues the first accept.
 */
#include "http/server.h"

#include <algorithm>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "common/log.h"

namespace lumeno::http {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

struct Shared {
  ServerOptions options;
  HttpServer::RequestHandler handler;
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: tolower is undefined for negative values, which a plain char above 127 may
  // have.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, const Shared& shared) : stream_(std::move(socket)), shared_(shared) {}

  void Start() {
    // The accept callback runs on the acceptor's context, while the socket may belong to another
    // one. Dispatching to the socket's executor makes the first read start on the thread that will
    // run all later steps.
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->ReadHeader(); });
  }

 private:
  void ReadHeader() {
    // A parser handles one message, so each request gets a new one. `buffer_` is kept, since it
    // may already hold the first bytes of the next request.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(shared_.options.max_header_bytes));
    // The real limit depends on the route: set once the header is in (OnHeader).
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    // Set once per request and not renewed by the steps that follow, so the wait for the header,
    // the body and the writing of the answer all share this one deadline.
    stream_.expires_after(std::chrono::seconds(shared_.options.idle_timeout_seconds));
    bhttp::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    if (ec) return FailRead(ec);
    auto& req = parser_->get();
    // Method and target are known only now, which is why the limit is chosen here. Without a
    // callback it is 1 MiB, 1048576 bytes.
    const std::size_t limit = shared_.options.body_limit
                                  ? shared_.options.body_limit(req.method_string(), req.target())
                                  : 1024 * 1024;
    // A declared length is judged before any more of the body is read: with a limit of 1048576, a
    // length of 1048576 passes and 1048577 is refused. A chunked body declares none; the parser's
    // own limit stops it during ReadBody, and FailRead answers.
    if (auto len = parser_->content_length(); len && *len > limit) {
      return Reject(Status(ErrorCode::kPayloadTooLarge, "The request body is too large"));
    }
    parser_->body_limit(limit);
    // True when the message has no body, so that a plain GET goes to the handler without another
    // read.
    if (parser_->is_done()) return OnRequest();
    // Such a client holds its body back until it gets this interim answer. It is sent after the
    // length check, so a body declared too large is refused before it is uploaded.
    if (beast::iequals(req[bhttp::field::expect], "100-continue")) {
      // Held by the callback as well, because the message must exist until the asynchronous write
      // is done.
      auto cont = std::make_shared<bhttp::response<bhttp::empty_body>>(bhttp::status::continue_,
                                                                       req.version());
      bhttp::async_write(stream_, *cont,
                         [self = shared_from_this(), cont](beast::error_code wec, std::size_t) {
                           if (wec) return self->Close();
                           self->ReadBody();
                         });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    bhttp::async_read(stream_, buffer_, *parser_,
                      [self = shared_from_this()](beast::error_code ec, std::size_t) {
                        if (ec) return self->FailRead(ec);
                        self->OnRequest();
                      });
  }

  // Answers only where the client can still make use of it: a limit exceeded or a message that
  // does not parse. Timeouts, resets and a peer that has gone just close the connection.
  void FailRead(beast::error_code ec) {
    if (ec == bhttp::error::body_limit) {
      return Reject(Status(ErrorCode::kPayloadTooLarge, "The request body is too large"));
    }
    if (ec == bhttp::error::header_limit) {
      return Reject(Status(ErrorCode::kBadRequest, "The request headers are too large"));
    }
    // `end_of_stream` serves here as a sample to obtain the category of HTTP parsing errors. Two
    // of its members are no syntax errors: the peer closed between requests (end_of_stream) or in
    // the middle of one (partial_message).
    if (ec.category() == beast::error_code(bhttp::error::end_of_stream).category() &&
        ec != bhttp::error::end_of_stream && ec != bhttp::error::partial_message) {
      return Reject(Status(ErrorCode::kBadRequest, "Malformed HTTP request"));
    }
    Close();
  }

  // Also used by Reject on a message read only in part, so it takes just the method and headers;
  // OnRequest fills in path, query and body. Header names are lower-cased, and a repeated header
  // gives one entry per occurrence.
  Request MakeRequest() {
    Request r;
    const auto& req = parser_->get();
    r.method = std::string(req.method_string());
    for (const auto& f : req)
      r.headers.emplace_back(Lower(f.name_string()), std::string(f.value()));
    r.peer = peer_;
    return r;
  }

  // Answers a request that could not be read whole, then closes the connection.
  void Reject(Status status) {
    // The handler builds the answer for refusals too, and learns of them through `rejected`. The
    // path and query stay empty here. The connection cannot be reused, because the unread rest of
    // the body would be taken for the next request.
    Request r = MakeRequest();
    r.rejected = std::move(status);
    Response res = shared_.handler(r);
    res.close = true;
    Write(std::move(res), /*head=*/false, /*version=*/11, /*keep_alive=*/false);
  }

  // The handler runs synchronously, so until it returns, the other connections on this context
  // wait.
  void OnRequest() {
    auto& req = parser_->get();
    Request r = MakeRequest();
    // The message itself was read whole, so unlike in Reject the connection may stay open after
    // this error.
    if (!ParseTarget(req.target(), &r.path, &r.query)) {
      r.rejected = Status(ErrorCode::kBadRequest, "Malformed request target");
    }
    r.body = std::move(req.body());
    Response res = shared_.handler(r);
    const bool keep_alive = req.keep_alive() && !res.close;
    Write(std::move(res), req.method() == bhttp::verb::head, req.version(), keep_alive);
  }

  void Write(Response res, bool head, unsigned version, bool keep_alive) {
    auto out = std::make_shared<bhttp::response<bhttp::string_body>>(
        static_cast<bhttp::status>(res.status), version);
    out->set(bhttp::field::content_type, res.content_type);
    // insert rather than set, so that a header name given twice goes out as two fields.
    for (auto& [k, v] : res.headers) out->insert(k, v);
    out->keep_alive(keep_alive);
    // The length is taken before the body is moved away. An answer to HEAD thus states the length
    // of the body it leaves out.
    out->content_length(res.body.size());
    if (!head) out->body() = std::move(res.body);
    bhttp::async_write(stream_, *out,
                       [self = shared_from_this(), out](beast::error_code ec, std::size_t) {
                         if (ec) return self->Close();
                         if (!out->keep_alive()) return self->LingeringClose();
                         // The next header is read only after the answer is written, so a
                         // connection handles one request at a time and answers in order.
                         self->ReadHeader();
                       });
  }

  // Closing a socket with unread input makes the kernel send a reset, which can destroy the
  // answer before the client reads it (a refused upload still being sent, say). So stop sending,
  // then read and drop what still comes, for a short while, before closing.
  void LingeringClose() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    drained_ = 0;
    // Replaces the request's deadline. It is not renewed by Drain, so two seconds is the limit for
    // all of its reads together.
    stream_.expires_after(std::chrono::seconds(2));
    Drain();
  }

  void Drain() {
    scratch_.resize(64 * 1024);
    stream_.async_read_some(net::buffer(scratch_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              self->drained_ += n;
                              // Ends on the peer's close, on the deadline or past the cap: with
                              // full reads of 64 KiB, 128 of them make exactly 8 MiB and the 129th
                              // stops it.
                              if (ec || self->drained_ > kMaxDrain) return self->Close();
                              self->Drain();
                            });
  }

  void Close() {
    // Errors are ignored, as the peer may already have dropped the connection.
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.socket().close(ec);
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
  static constexpr std::size_t kMaxDrain = 8 * 1024 * 1024;

  const Shared& shared_;
  std::string peer_;
  std::vector<char> scratch_;
  std::size_t drained_ = 0;
};

}  // namespace

// One io_context per thread, each run by exactly that thread: a connection lives on one context
// for its whole life, so its handlers never run concurrently and need no strand, and the contexts
// share no locks. The acceptor hands new connections to the contexts in turn.
struct HttpServer::Impl {
  // Declared first and so destroyed last: destroying the contexts drops pending callbacks and the
  // sessions they hold, and those refer to `shared`.
  Shared shared;
  std::vector<std::unique_ptr<net::io_context>> contexts;
  std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
  std::unique_ptr<tcp::acceptor> acceptor;
  std::size_t next = 0;

  Impl(ServerOptions options, RequestHandler handler)
      : shared{std::move(options), std::move(handler)} {
    // At least one context must exist, because the acceptor, the signals and Run all use the front
    // one.
    const int n = std::max(1, shared.options.threads);
    for (int i = 0; i < n; ++i) {
      contexts.push_back(std::make_unique<net::io_context>(1));
      // Without a guard, run() would return as soon as a context had no connection to serve.
      guards.push_back(net::make_work_guard(*contexts.back()));
    }
    acceptor = std::make_unique<tcp::acceptor>(*contexts.front());
  }

  void Accept() {
    // The context is picked before the connection arrives. With two contexts, sockets go to 0, 1,
    // 0, 1 and so on.
    net::io_context& target = *contexts[next++ % contexts.size()];
    acceptor->async_accept(target, [this](beast::error_code ec, tcp::socket s) {
      if (ec == net::error::operation_aborted) return;
      if (!ec) {
        beast::error_code ignored;
        s.set_option(tcp::no_delay(true), ignored);
        // Start calls shared_from_this, so the session must be made by make_shared; after this
        // line only its callbacks keep it alive.
        std::make_shared<Session>(std::move(s), shared)->Start();
      } else {
        // Out of descriptors and similar: keep accepting; the log says why.
        LogError("accept failed: " + ec.message());
      }
      Accept();
    });
  }
};

HttpServer::HttpServer(ServerOptions options, RequestHandler handler)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(handler))) {}

HttpServer::~HttpServer() = default;

// Stops at the first step that fails and returns its text. The accept queued at the end completes
// only once Run drives the front context.
std::string HttpServer::Listen() {
  beast::error_code ec;
  const auto address = net::ip::make_address(impl_->shared.options.address, ec);
  if (ec) return "bad listen address: " + ec.message();
  const tcp::endpoint endpoint{address, impl_->shared.options.port};
  auto& a = *impl_->acceptor;
  if (a.open(endpoint.protocol(), ec); ec) return "open: " + ec.message();
  // Must come before bind to have an effect; it lets a restarted server bind while old connections
  // on the port are still timing out.
  if (a.set_option(net::socket_base::reuse_address(true), ec); ec) return ec.message();
  if (a.bind(endpoint, ec); ec) return "bind: " + ec.message();
  if (a.listen(net::socket_base::max_listen_connections, ec); ec) return "listen: " + ec.message();
  impl_->Accept();
  return "";
}

// Asks the socket rather than the options, so with port 0 it gives the one the system chose. On an
// error it returns 0.
uint16_t HttpServer::port() const {
  beast::error_code ec;
  return impl_->acceptor->local_endpoint(ec).port();
}

// The calling thread runs the front context and each further context gets a thread, so `threads` =
// 2 starts one. Returns after Stop, once all threads have joined.
void HttpServer::Run(bool handle_signals) {
  std::optional<net::signal_set> signals;
  if (handle_signals) {
    signals.emplace(*impl_->contexts.front(), SIGINT, SIGTERM);
    signals->async_wait([this](beast::error_code, int) { Stop(); });
  }
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < impl_->contexts.size(); ++i) {
    threads.emplace_back([this, i] { impl_->contexts[i]->run(); });
  }
  impl_->contexts.front()->run();
  for (auto& t : threads) t.join();
}

// May be called from any thread. Open requests are not waited for, and as nothing restarts the
// contexts, a later Run returns at once.
void HttpServer::Stop() {
  for (auto& c : impl_->contexts) c->stop();
}

}  // namespace lumeno::http
