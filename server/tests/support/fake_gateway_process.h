#pragma once

// lumeno-fake-gateway (server/tests/fake_gateway) started on a free loopback port for one test.

#include <string>

namespace lumeno::testing {

class FakeGatewayProcess {
 public:
  explicit FakeGatewayProcess(int confirm_after_ms);
  ~FakeGatewayProcess();
  FakeGatewayProcess(const FakeGatewayProcess&) = delete;
  FakeGatewayProcess& operator=(const FakeGatewayProcess&) = delete;

  int port() const { return port_; }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Log() const;

 private:
  int pid_ = -1;
  int port_ = 0;
  std::string log_path_;
};

}  // namespace lumeno::testing
