/*
 * Starts the gateway binary with its log in a temporary folder, and ends it before deleting that
 * folder.
 */
#include "support/fake_gateway_process.h"

#include <filesystem>

#include "support/test_databases.h"

namespace lumeno::testing {

FakeGatewayProcess::FakeGatewayProcess(int confirm_after_ms) : dir_(MakeTempDir()) {
  // Port 0 has the system pick a free port, which ChildProcess reads from the log.
  process_.emplace(std::vector<std::string>{LUMENO_FAKE_GATEWAY_BINARY, "--port", "0",
                                            "--confirm-after-ms", std::to_string(confirm_after_ms)},
                   dir_ + "/fake-gateway.log");
}

FakeGatewayProcess::~FakeGatewayProcess() {
  process_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

}  // namespace lumeno::testing
