#pragma once

// The whole service as the program wires it (app/app.h), over a store the test opened and a clock
// the test may move; messages go to an outbox file in a folder of its own, the payment gateway's
// address answers nothing, and no PDF fonts are loaded (the tests that use this make no PDFs and
// take no online payments).

#include <memory>
#include <string>

#include "app/app.h"
#include "common/clock.h"
#include "messaging/gateway.h"
#include "payments/payment_gateway.h"
#include "payments/secret_box.h"
#include "storage/file_store.h"
#include "storage/store.h"

namespace lumeno::testing {

class TestWiring {
 public:
  TestWiring(storage::Store& store, const Clock& clock);
  ~TestWiring();
  TestWiring(const TestWiring&) = delete;
  TestWiring& operator=(const TestWiring&) = delete;

  Wiring& operator*() { return *wiring_; }
  Wiring* operator->() { return wiring_.get(); }

 private:
  std::string dir_;
  std::unique_ptr<messaging::MessageGateway> messages_;
  std::unique_ptr<storage::FileStore> files_;
  std::unique_ptr<payments::PaymentGateway> payment_gateway_;
  payments::SecretBox secrets_;
  std::unique_ptr<Wiring> wiring_;
};

}  // namespace lumeno::testing
