/*
 * Runs the dispatcher against a small made-up contract and compares whole replies, then checks the
 * real command table against the real handlers. The fixture registers one handler for each way a
 * command can end: at once with a value, at once with an error, later, and by throwing. Most
 * checks go through Call, which collects the reply synchronously; the deferred case calls Dispatch
 * itself because its reply comes after Dispatch has returned.
 */
#include "bridge/dispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "bridge/bridge_contract.h"
#include "bridge/host_commands.h"

namespace lumeno::bridge {
namespace {

// These tables have static storage because the dispatcher keeps only a span of the contract and
// CommandSpec only a span of its arguments.
constexpr ArgSpec kPathArg[] = {{"path", "string"}};
constexpr ArgSpec kStoreArgs[] = {{"rid", "number"}, {"key", "string"}};
constexpr CommandSpec kTable[] = {{"print_pdf", false, kPathArg, "null"},
                                  {"store_get", true, kStoreArgs, "string|null"},
                                  {"later", true, {}, "null"},
                                  {"throws", true, {}, "null"}};

class DispatcherTest : public ::testing::Test {
 protected:
  // print_pdf echoes its path and prints nothing, so an "ok" in a reply shows that the handler
  // ran. The later handler only stores its done callback, which leaves the moment of the answer to
  // the test.
  DispatcherTest() {
    EXPECT_TRUE(
        dispatcher_
            .Register("print_pdf",
                      [](const json& args, Done done) { done(CommandResult::Value(args["path"])); })
            .ok());
    EXPECT_TRUE(
        dispatcher_
            .Register("store_get",
                      [](const json& args, Done done) {
                        done(CommandResult::Error("Unknown store handle " + args["rid"].dump()));
                      })
            .ok());
    EXPECT_TRUE(
        dispatcher_.Register("later", [this](const json&, Done done) { later_ = std::move(done); })
            .ok());
    EXPECT_TRUE(
        dispatcher_.Register("throws", [](const json&, Done) { throw std::runtime_error("boom"); })
            .ok());
  }

  // Returns a null value when no reply came during Dispatch, as for the later command. The default
  // page has a path and a query, so calls that leave it out also show that only the origin counts.
  json Call(const json& message, std::string_view window = "main",
            std::string_view page = "lumeno-app://localhost/invoices?status=Paid") {
    json reply;
    int replies = 0;
    dispatcher_.Dispatch(window, page, message, [&](json r) {
      reply = std::move(r);
      ++replies;
    });
    EXPECT_LE(replies, 1);
    return reply;
  }

  Dispatcher dispatcher_{kTable, "lumeno-app://localhost"};
  Done later_;
};

// The page comes last because it has a default: cases refused for other reasons leave it out and
// run from the application's own origin.
struct BadCall {
  const char* name;
  json message;
  const char* window;
  const char* error;
  const char* page = "lumeno-app://localhost/";
};

// Each case compares the full error text, which also pins the order of the checks: the first case
// has valid arguments and an own page, so only the window can refuse it. The throwing case sends
// no args and still reaches its handler, since missing args count as an empty object.
TEST_F(DispatcherTest, RefusesWithAClearErrorAndRunsNothing) {
  const BadCall cases[] = {
      {"other window",
       {{"id", 1}, {"command", "print_pdf"}, {"args", {{"path", "/a.pdf"}}}},
       "settings",
       "Not allowed: print_pdf from window settings"},
      {"unknown command",
       {{"id", 2}, {"command", "fs_remove"}, {"args", json::object()}},
       "main",
       "Not allowed: fs_remove"},
      {"no command",
       {{"id", 3}, {"args", json::object()}},
       "main",
       "Invalid message: expected {id, command, args}"},
      {"not an object", json::array({1, 2}), "main",
       "Invalid message: expected {id, command, args}"},
      {"missing argument",
       {{"id", 4}, {"command", "print_pdf"}, {"args", json::object()}},
       "main",
       "Invalid arguments for print_pdf: missing path"},
      {"null argument",
       {{"id", 5}, {"command", "print_pdf"}, {"args", {{"path", nullptr}}}},
       "main",
       "Invalid arguments for print_pdf: missing path"},
      {"mistyped argument",
       {{"id", 6}, {"command", "print_pdf"}, {"args", {{"path", 7}}}},
       "main",
       "Invalid arguments for print_pdf: path must be a string"},
      {"arguments not an object",
       {{"id", 7}, {"command", "print_pdf"}, {"args", "x"}},
       "main",
       "Invalid arguments for print_pdf: expected an object"},
      {"handler throws", {{"id", 8}, {"command", "throws"}}, "main", "throws failed: boom"},
      // The main view led to a page of another origin: the same channel, refused.
      {"another origin",
       {{"id", 9}, {"command", "print_pdf"}, {"args", {{"path", "/a.pdf"}}}},
       "main",
       "Not allowed: print_pdf from https://pay.example.com",
       "https://pay.example.com/checkout"},
      {"another host of the app's scheme",
       {{"id", 10}, {"command", "print_pdf"}, {"args", {{"path", "/a.pdf"}}}},
       "main",
       "Not allowed: print_pdf from lumeno-app://elsewhere",
       "lumeno-app://elsewhere/"},
      {"the development server's origin in a packaged host",
       {{"id", 11}, {"command", "print_pdf"}, {"args", {{"path", "/a.pdf"}}}},
       "main",
       "Not allowed: print_pdf from http://localhost:5173",
       "http://localhost:5173/"},
      {"a page without an origin",
       {{"id", 12}, {"command", "print_pdf"}, {"args", {{"path", "/a.pdf"}}}},
       "main",
       "Not allowed: print_pdf from this page",
       "data:text/html,<script>1</script>"},
      {"no page yet",
       {{"id", 13}, {"command", "print_pdf"}, {"args", {{"path", "/a.pdf"}}}},
       "main",
       "Not allowed: print_pdf from this page",
       ""},
  };
  for (const auto& c : cases) {
    const json reply = Call(c.message, c.window, c.page);
    // Calling value() on a reply that isn't an object throws, so a case that got no reply fails
    // here too.
    EXPECT_EQ(reply.value("error", ""), c.error) << c.name;
    EXPECT_FALSE(reply.contains("ok")) << c.name;
  }
}

TEST_F(DispatcherTest, AnswersWithTheCallsId) {
  EXPECT_EQ(Call({{"id", 41}, {"command", "print_pdf"}, {"args", {{"path", "/t/a.pdf"}}}}),
            (json{{"id", 41}, {"ok", "/t/a.pdf"}}));
  // The handler's error text reaches the page unchanged, without the "failed:" wording that a
  // thrown exception gets.
  EXPECT_EQ(Call({{"id", 42}, {"command", "store_get"}, {"args", {{"rid", 9}, {"key", "k"}}}}),
            (json{{"id", 42}, {"error", "Unknown store handle 9"}}));
}

TEST_F(DispatcherTest, ALaterAnswerIsSentOnce) {
  std::vector<json> replies;
  // The std::function made from this lambda is gone when the statement ends, so the later answer
  // works only because the dispatcher's done holds its own copy of send.
  dispatcher_.Dispatch("main", "lumeno-app://localhost/", {{"id", 7}, {"command", "later"}},
                       [&](json r) { replies.push_back(std::move(r)); });
  ASSERT_TRUE(later_);
  EXPECT_TRUE(replies.empty());
  later_(CommandResult::Value(true));
  // The second answer must vanish: one reply with true is expected, not a further one with false.
  later_(CommandResult::Value(false));
  EXPECT_EQ(replies, std::vector<json>{(json{{"id", 7}, {"ok", true}})});
}

TEST(ContractTest, HandlersCoverTheContractExactly) {
  // The dialog, runner and launcher stay null, which is enough here because registering only
  // stores the handlers and calls none of them.
  HostCommandDeps deps;
  deps.temp_dir = std::filesystem::temp_directory_path();
  HostCommands commands(std::move(deps));
  Dispatcher dispatcher(kCommands, "lumeno-app://localhost");
  commands.RegisterAll(dispatcher);
  // RegisterAll discards the status of each Register call, so a handler whose name differs from
  // the contract's shows up here as a command without a handler.
  EXPECT_TRUE(dispatcher.Unregistered().empty());
  EXPECT_FALSE(dispatcher.Register("fs_remove", [](const json&, Done) {}).ok())
      << "commands outside the contract cannot be added";
  EXPECT_EQ(kHostGlobal, "__LUMENO_HOST__");
}

}  // namespace
}  // namespace lumeno::bridge
