/*
 * Runs a small HTTPS server for tests on one background thread. The constructor makes a
 * certificate with the openssl command, loads it, binds a loopback port and then starts Loop,
 * which hands one client at a time to Answer for a single response. Serve and Requests are called
 * from the test while Answer runs on the server's thread, so routes_ and requests_ are touched
 * only under mu_. A failed set-up step leaves error_ set and no thread running.
 */
#include "https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace lumeno::testing {
namespace {

SSL_CTX* Ctx(void* p) { return static_cast<SSL_CTX*>(p); }

std::string Header(const std::string& request, const std::string& name) {
  std::istringstream in(request);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The size test keeps line[name.size()] in range, and the colon test stops "Accept" from
    // matching an "Accept-Encoding" line.
    if (line.size() > name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0 &&
        line[name.size()] == ':') {
      return line.substr(line.find_first_not_of(' ', name.size() + 1));
    }
  }
  return "";
}

}  // namespace

HttpsServer::HttpsServer(const std::filesystem::path& dir)
    : cert_(dir / "server.crt"), key_(dir / "server.key") {
  std::filesystem::create_directories(dir);
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost "
      "-addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout '" +
      key_.string() + "' -out '" + cert_.string() + "' >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) {  // NOLINT(concurrency-mt-unsafe): test set-up
    error_ = "openssl could not make a certificate";
    return;
  }
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  ctx_ = ctx;
  if (SSL_CTX_use_certificate_file(ctx, cert_.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, key_.c_str(), SSL_FILETYPE_PEM) != 1) {
    error_ = "cannot load the certificate";
    return;
  }
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  // The port in addr is still 0, so the system picks a free one; getsockname then writes it back
  // for Url to use.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    error_ = "cannot listen on loopback";
    return;
  }
  port_ = ntohs(addr.sin_port);
  // Started last, because Loop and Answer use the listener and the context without a lock.
  thread_ = std::thread([this] { Loop(); });
}

HttpsServer::~HttpsServer() {
  stop_ = true;
  // The thread must end before the listener and the context it uses are released.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
  if (ctx_ != nullptr) SSL_CTX_free(Ctx(ctx_));
}

std::string HttpsServer::Url(const std::string& path) const {
  return "https://localhost:" + std::to_string(port_) + path;
}

void HttpsServer::Serve(const std::string& path, std::string body, int status) {
  std::lock_guard lock(mu_);
  routes_[path] = {status, std::move(body)};
}

std::vector<std::pair<std::string, std::string>> HttpsServer::Requests() {
  std::lock_guard lock(mu_);
  return requests_;
}

void HttpsServer::Loop() {
  while (!stop_) {
    pollfd fd{listener_, POLLIN, 0};
    // The 100 ms limit brings the loop back to stop_ even when nobody connects, so the
    // destructor's join can finish.
    if (poll(&fd, 1, 100) <= 0) continue;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Answer(client);
    close(client);
  }
}

void HttpsServer::Answer(int client) {
  // A client that goes silent fails its read after 5 seconds instead of blocking the only serving
  // thread.
  timeval timeout{5, 0};
  setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  SSL* ssl = SSL_new(Ctx(ctx_));
  SSL_set_fd(ssl, client);
  if (SSL_accept(ssl) != 1) {  // a client that does not trust the certificate ends here
    SSL_free(ssl);
    return;
  }
  std::string request;
  char chunk[4096];
  // One read may bring only part of the header block, so reading goes on until the blank line that
  // ends it.
  while (request.find("\r\n\r\n") == std::string::npos) {
    const int n = SSL_read(ssl, chunk, sizeof chunk);
    if (n <= 0) break;
    request.append(chunk, static_cast<std::size_t>(n));
  }
  std::istringstream first(request);
  std::string method;
  std::string path;
  first >> method >> path;
  std::pair<int, std::string> route{404, "not found"};
  {
    // The route is copied under the lock and sent after it is released, so a slow client does not
    // hold up Serve or Requests. A path without a route is recorded too and answered with 404.
    std::lock_guard lock(mu_);
    requests_.emplace_back(path, Header(request, "Accept"));
    if (const auto it = routes_.find(path); it != routes_.end()) route = it->second;
  }
  std::string head = "HTTP/1.1 " + std::to_string(route.first) + " X\r\nConnection: close\r\n";
  std::string body = route.second;
  if (route.first >= 300 && route.first < 400) {
    head += "Location: " + body + "\r\n";
    // Emptied before the length is computed, so a redirect announces Content-Length: 0.
    body.clear();
  }
  head += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  const std::string answer = head + body;
  std::size_t sent = 0;
  while (sent < answer.size()) {
    const int n = SSL_write(ssl, answer.data() + sent, static_cast<int>(answer.size() - sent));
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  SSL_shutdown(ssl);
  SSL_free(ssl);
}

}  // namespace lumeno::testing
