/*
 * Ties a gateway process and its folder to the lifetime of one object, and forwards the port and
 * log of the child process to the test.
 */
#pragma once

// lumeno-fake-gateway (server/tests/fake_gateway) started on a free loopback port for one test.

#include <optional>
#include <string>

#include "support/child_process.h"

namespace lumeno::testing {

class FakeGatewayProcess {
 public:
  explicit FakeGatewayProcess(int confirm_after_ms);
  ~FakeGatewayProcess();
  FakeGatewayProcess(const FakeGatewayProcess&) = delete;
  FakeGatewayProcess& operator=(const FakeGatewayProcess&) = delete;

  int port() const { return process_->port(); }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port()); }
  std::string Log() const { return process_->Log(); }

 private:
  std::string dir_;
  // Optional so that the destructor can end the process before it deletes dir_.
  std::optional<ChildProcess> process_;
};

}  // namespace lumeno::testing
