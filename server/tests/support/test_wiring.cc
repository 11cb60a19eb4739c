/*
 * Builds the service over the caller's store and clock, with messages and files in a temporary
 * folder. Members are initialised in the order the class declares them, so dir_ comes first and
 * wiring_, which uses the others, last.
 */
#include "support/test_wiring.h"

#include <filesystem>

#include "support/test_databases.h"

namespace lumeno::testing {
namespace {

auth::AuthSettings TestAuthSettings() {
  auth::AuthSettings settings;
  settings.code_key = std::string(32, 'k');
  return settings;
}

}  // namespace

TestWiring::TestWiring(storage::Store& store, const Clock& clock)
    : dir_(MakeTempDir()),
      messages_(messaging::MakeOutboxGateway(dir_ + "/outbox.jsonl", clock)),
      files_(storage::MakeDiskFileStore(dir_ + "/files")),
      payment_gateway_(payments::MakeHttpPaymentGateway("http://127.0.0.1:9")),
      secrets_(payments::SecretBox::Key{}),
      wiring_(std::make_unique<Wiring>(Parts{store, *files_, clock, *messages_, TestAuthSettings(),
                                             nullptr, *payment_gateway_, secrets_,
                                             pdf::Renderer({}), "payments@example.com", ""})) {}

TestWiring::~TestWiring() {
  // Ends the wiring while the gateways and file store it was built on still exist, and before
  // their folder goes.
  wiring_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

}  // namespace lumeno::testing
