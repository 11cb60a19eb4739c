#pragma once

// A test that runs once on SQLite and once on PostgreSQL, each with its own server process.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "storage/store.h"
#include "support/server_process.h"
#include "support/test_databases.h"

namespace lumeno::testing {

class HttpTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    LUMENO_REQUIRE_DATABASE(*db_);
    server_ = std::make_unique<ServerProcess>(db_->url(), ServerArgs());
  }
  // Extra flags for the server of this test suite.
  virtual std::vector<std::string> ServerArgs() { return {}; }
  // A second view of the same database, to look at what was (not) stored.
  std::unique_ptr<storage::Store> OpenSameStore() {
    auto store = storage::OpenStore(db_->url(), 1);
    if (!store.ok()) throw std::runtime_error(store.status().message());
    return std::move(store).value();
  }
  const ServerProcess& server() const { return *server_; }
  // Stops the service and starts it again on the same database (sessions stay valid).
  void RestartServer() {
    server_.reset();
    server_ = std::make_unique<ServerProcess>(db_->url(), ServerArgs());
  }

  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<ServerProcess> server_;
};

// A service with its owner signed in and their company "Kofi Traders" made.
class CompanyHttpTest : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    if (IsSkipped()) return;
    owner_ = server().SignIn("0241234567");
    company_ = server().CreateCompany(owner_, "Kofi Traders");
  }

  // A call in the company, as the owner unless another session's token is given.
  HttpAnswer Call(const std::string& method, const std::string& path, nlohmann::json body = nullptr,
                  const std::string& token = "") const {
    return server().Call(method, path, std::move(body), token.empty() ? owner_.access_token : token,
                         company_);
  }

  ServerProcess::Session owner_;
  std::string company_;
};

}  // namespace lumeno::testing

#define LUMENO_ON_BOTH_ENGINES(Suite)                                               \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values("sqlite", "postgres"), \
                           [](const auto& p) { return p.param; })
