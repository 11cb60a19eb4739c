#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace lumeno::testing {

using nlohmann::json;
using std::chrono::milliseconds;

// lumeno-server as scripts/run.sh starts it: SQLite and every other default, with only its data
// folder (LUMENO_DATA_DIR), the built client (LUMENO_WEB_ROOT) and its port (LUMENO_PORT) given.
// Its output goes to service.log in the data folder. Terminated on destruction.
class ServiceProcess {
 public:
  ServiceProcess(std::filesystem::path data_dir, int port);
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  // Waits until GET /health answers, as run.sh does before it opens the window; false when the
  // process ends or the time runs out.
  bool WaitHealthy(milliseconds timeout = milliseconds(60000));
  bool Running();
  std::string Log() const;
  std::filesystem::path Outbox() const { return data_dir_ / "outbox.jsonl"; }
  std::string Origin() const { return "http://localhost:" + std::to_string(port_); }

 private:
  std::filesystem::path data_dir_;
  int port_;
  pid_t pid_ = -1;
  bool exited_ = false;
};

// Whether something accepts TCP connections on 127.0.0.1:port.
bool PortInUse(int port);

// The last sign-in code the outbox holds for `to` (a phone number); empty when there is none.
std::string LastSignInCode(const std::filesystem::path& outbox, const std::string& to);

// One call to the service's API (curl): the status and the envelope (null when not JSON).
struct ApiAnswer {
  int status = 0;
  json envelope;
};
struct ApiSession {
  std::string origin;  // http://localhost:5019
  std::string access_token;
  std::string company_id;
};
ApiAnswer CallApi(const ApiSession& session, const std::string& method, const std::string& path,
                  const json& body = nullptr);

}  // namespace lumeno::testing
