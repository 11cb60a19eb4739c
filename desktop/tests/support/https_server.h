#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumeno::testing {

// A release server for tests: HTTPS on 127.0.0.1 with a self-signed certificate for
// "localhost" made in `dir` (trusted only by whoever is given ca_file()). Serves the routes set
// with Serve(); records each request's path and Accept header.
class HttpsServer {
 public:
  explicit HttpsServer(const std::filesystem::path& dir);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  const std::string& error() const { return error_; }  // empty when it runs
  std::string Url(const std::string& path) const;
  const std::filesystem::path& ca_file() const { return cert_; }

  // `status` 200 serves `body`; 3xx sends `body` as the Location.
  void Serve(const std::string& path, std::string body, int status = 200);
  std::vector<std::pair<std::string, std::string>> Requests();

 private:
  void Loop();
  void Answer(int client);

  std::filesystem::path cert_;
  std::filesystem::path key_;
  std::string error_;
  int listener_ = -1;
  int port_ = 0;
  void* ctx_ = nullptr;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::map<std::string, std::pair<int, std::string>> routes_;
  std::vector<std::pair<std::string, std::string>> requests_;
  std::thread thread_;
};

}  // namespace lumeno::testing
