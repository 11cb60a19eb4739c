#pragma once

// The real lumeno-server binary, started on a free loopback port with a fresh data folder for
// one test, and a small blocking HTTP client to talk to it.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace lumeno::testing {

struct HttpAnswer {
  int status = 0;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
  nlohmann::json json;  // the parsed body, or null

  bool ok() const { return json.is_object() && json.value("success", false); }
  std::string error_code() const;
  const nlohmann::json& data() const& { return json.at("data"); }
  // A temporary answer gives a copy, so `for (x : Call(...).data())` never walks freed memory.
  nlohmann::json data() && { return json.at("data"); }
};

// Sends one request on a new connection and reads the answer.
HttpAnswer SendHttp(int port, const std::string& method, const std::string& target,
                    const std::map<std::string, std::string>& headers = {},
                    const std::string& body = "");
// Writes raw bytes and returns everything the server sends back until it closes.
std::string SendRaw(int port, const std::string& bytes);

class ServerProcess {
 public:
  // `database_url` empty: the default SQLite file in the data folder.
  explicit ServerProcess(const std::string& database_url, std::vector<std::string> extra = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return process_->port(); }
  const std::string& data_dir() const { return data_dir_; }
  std::string Log() const { return process_->Log(); }
  // The last code the outbox holds for `to`, or "".
  std::string LastCode(const std::string& to) const;

  HttpAnswer Call(const std::string& method, const std::string& path,
                  const nlohmann::json& body = nullptr, const std::string& token = "",
                  const std::string& company = "") const;

  struct Session {
    std::string access_token;
    std::string refresh_token;
    std::string user_id;
  };
  // Signs `phone` in through send-otp, the outbox and verify-otp.
  Session SignIn(const std::string& phone) const;
  // Creates a company as `s` and returns its id.
  std::string CreateCompany(const Session& s, const std::string& name) const;

 private:
  std::string data_dir_;
  std::optional<ChildProcess> process_;
};

}  // namespace lumeno::testing
