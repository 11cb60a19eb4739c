#pragma once

// The HTTP/1.1 server: Boost.Beast on one io_context per thread (see server.cc). Each
// connection reads a request header, picks the body limit for it, reads the body, hands the
// Request to the handler on the same thread and writes the answer; connections are kept alive
// until the idle timeout. The handler must be thread-safe: it runs on all threads at once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "http/request.h"

namespace lumeno::http {

struct ServerOptions {
  std::string address = "0.0.0.0";
  uint16_t port = 5019;
  int threads = 2;
  std::size_t max_header_bytes = 16 * 1024;
  int idle_timeout_seconds = 60;
  // The largest body accepted for a request with this method and target.
  std::function<std::size_t(std::string_view method, std::string_view target)> body_limit;
};

class HttpServer {
 public:
  using RequestHandler = std::function<Response(Request&)>;

  HttpServer(ServerOptions options, RequestHandler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens; returns an error text, or "" on success.
  std::string Listen();
  uint16_t port() const;
  // Runs the threads until Stop (also on SIGINT/SIGTERM when handle_signals).
  void Run(bool handle_signals);
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumeno::http
