// Sign-in, renewal and sign-out against the real server.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "common/crypto.h"
#include "http/http_fixture.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// The short times below let the tests live through expiry, cool-down and grace with brief sleeps.
// In return, the steps that must fall inside one of these windows have to follow each other
// without delay.
class SignIn : public HttpTest {
 protected:
  // The sleeps in the tests are tuned to these seconds: 2100 ms passes both the code's 2 s
  // lifetime and the 1 s cool-down, and 1200 ms passes the 1 s refresh grace. Raise a value here
  // and the matching sleep must grow with it, as must the 2 and 1 that the first test reads back
  // from send-otp.
  std::vector<std::string> ServerArgs() override {
    return {"--otp-ttl", "2", "--refresh-grace", "1", "--otp-cooldown", "1"};
  }
};

TEST_P(SignIn, ACodeFromTheOutboxSignsInAndIsShownOnTheConsole) {
  auto sent = server().Call("POST", "/auth/send-otp",
                            {{"phoneNumber", "0241234567"}, {"channel", "whatsapp"}});
  ASSERT_EQ(sent.status, 200) << sent.body;
  EXPECT_EQ(sent.data()["expiresInSeconds"], 2);
  EXPECT_EQ(sent.data()["cooldownSeconds"], 1);
  const std::string code = server().LastCode("0241234567");
  ASSERT_EQ(code.size(), 6u);
  // The same six digits must also appear in the server's log, which is how the test sees the
  // console.
  EXPECT_NE(server().Log().find(code), std::string::npos);

  auto verified =
      server().Call("POST", "/auth/verify-otp", {{"phoneNumber", "0241234567"}, {"otpCode", code}});
  ASSERT_EQ(verified.status, 200) << verified.body;
  const auto& d = verified.data();
  EXPECT_FALSE(d["accessToken"].get<std::string>().empty());
  EXPECT_FALSE(d["refreshToken"].get<std::string>().empty());
  EXPECT_EQ(d["user"]["phoneNumber"], "0241234567");
  // A first sign-in by phone knows no email, so the field is null, and the list of companies is an
  // empty array rather than null.
  EXPECT_TRUE(d["user"]["email"].is_null());
  EXPECT_EQ(d["companies"], json::array());

  // The same code again: single use.
  auto again =
      server().Call("POST", "/auth/verify-otp", {{"phoneNumber", "0241234567"}, {"otpCode", code}});
  // A spent code gets the same answer as a wrong one; only an expired code has an error code of
  // its own.
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(again.error_code(), "INVALID_OTP");
}

TEST_P(SignIn, EmailCodesGoToTheAddressWithASubject) {
  auto sent = server().Call(
      "POST", "/auth/send-otp",
      {{"phoneNumber", "0501234567"}, {"channel", "email"}, {"email", "ama@example.com"}});
  ASSERT_EQ(sent.status, 200) << sent.body;
  // With the email channel the code is filed under the address, not under the phone number that
  // asked for it.
  EXPECT_EQ(server().LastCode("ama@example.com").size(), 6u);
  std::ifstream in(server().data_dir() + "/outbox.jsonl");
  std::string line;
  // The outbox holds one JSON object per line. Reading the first line is enough because this test
  // sends a single message; another send before it would change which message is examined.
  std::getline(in, line);
  auto j = json::parse(line);
  EXPECT_EQ(j["channel"], "email");
  EXPECT_EQ(j["subject"], "Your Lumeno sign-in code");
  EXPECT_TRUE(j["createdAt"].get<std::string>().ends_with("Z"));
}

TEST_P(SignIn, CodesExpireAndWrongGuessesRunOut) {
  ASSERT_TRUE(server().Call("POST", "/auth/send-otp", {{"phoneNumber", "0241234567"}}).ok());
  const std::string code = server().LastCode("0241234567");
  // 2100 ms outlasts the cool-down as well as the code, so the second send below is accepted
  // without another wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  auto late =
      server().Call("POST", "/auth/verify-otp", {{"phoneNumber", "0241234567"}, {"otpCode", code}});
  EXPECT_EQ(late.error_code(), "OTP_EXPIRED");
  EXPECT_EQ(late.json["errors"][0]["message"], "Code expired. Please request a new one.");

  ASSERT_TRUE(server().Call("POST", "/auth/send-otp", {{"phoneNumber", "0241234567"}}).ok());
  const std::string fresh = server().LastCode("0241234567");
  // The guess must differ from the real code: if that happened to be 000000, guessing it would
  // sign in and break the count of failures.
  const std::string wrong = fresh == "000000" ? "111111" : "000000";
  // Four wrong guesses are answered as invalid and the fifth, below, with 429. The late try on the
  // expired code does not count against the fresh one, or the limit would be reached a guess
  // earlier.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(
        server()
            .Call("POST", "/auth/verify-otp", {{"phoneNumber", "0241234567"}, {"otpCode", wrong}})
            .error_code(),
        "INVALID_OTP");
  }
  EXPECT_EQ(
      server()
          .Call("POST", "/auth/verify-otp", {{"phoneNumber", "0241234567"}, {"otpCode", wrong}})
          .status,
      429);
  // Out of attempts: even the right code is refused now.
  EXPECT_EQ(
      server()
          .Call("POST", "/auth/verify-otp", {{"phoneNumber", "0241234567"}, {"otpCode", fresh}})
          .status,
      429);
}

TEST_P(SignIn, ASecondCodeWithinTheCoolDownIsRefused) {
  ASSERT_TRUE(server().Call("POST", "/auth/send-otp", {{"phoneNumber", "0241234567"}}).ok());
  // Sent straight after the first, inside the one-second cool-down; a pause of a second or more
  // here would let it through.
  auto again = server().Call("POST", "/auth/send-otp", {{"phoneNumber", "0241234567"}});
  EXPECT_EQ(again.status, 429);
  EXPECT_EQ(again.error_code(), "RATE_LIMITED");
}

TEST_P(SignIn, RenewalRotatesAndToleratesConcurrentRenewals) {
  const auto s = server().SignIn("0241234567");
  auto first = server().Call("POST", "/auth/refresh", {{"refreshToken", s.refresh_token}});
  ASSERT_EQ(first.status, 200) << first.body;
  // The original token is renewed twice, giving r2 here and r3 below, two successors of one
  // session. Both are kept to see what becomes of them when that session ends.
  const std::string r2 = first.data()["refreshToken"];
  EXPECT_NE(r2, s.refresh_token);
  EXPECT_EQ(first.data()["user"]["id"], s.user_id);
  // A concurrent renewal that still holds the old token succeeds within the grace.
  auto racing = server().Call("POST", "/auth/refresh", {{"refreshToken", s.refresh_token}});
  ASSERT_EQ(racing.status, 200) << racing.body;
  const std::string r3 = racing.data()["refreshToken"];
  // Both new tokens work.
  EXPECT_EQ(
      server()
          .Call("GET", "/companies/current/numbering", nullptr, first.data()["accessToken"], "x")
          .status,
      403);  // authenticated (403: not a member of "x"), not 401
  // This spends r3 and keeps the newest access token for the last check. r2 is deliberately left
  // unspent, so that its refusal later can only come from the end of the session and not from a
  // reuse of r2 itself.
  auto from_r3 = server().Call("POST", "/auth/refresh", {{"refreshToken", r3}});
  ASSERT_EQ(from_r3.status, 200);

  // Past the grace, the old token is a reuse: the whole session ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  // At least 1.2 s have passed since either renewal with this token, more than the 1 s grace.
  auto reuse = server().Call("POST", "/auth/refresh", {{"refreshToken", s.refresh_token}});
  EXPECT_EQ(reuse.status, 401);
  EXPECT_EQ(reuse.json["errors"][0]["message"], "Session expired");
  EXPECT_EQ(server().Call("POST", "/auth/refresh", {{"refreshToken", r2}}).status, 401);
  // The newest access token is refused too, so an access token does not outlive its session.
  EXPECT_EQ(server()
                .Call("POST", "/companies", {{"name", "Late"}},
                      from_r3.data()["accessToken"].get<std::string>())
                .status,
            401);
}

TEST_P(SignIn, RenewalsRacingWithOneTokenAllSucceed) {
  const auto s = server().SignIn("0241234567");
  std::vector<std::thread> threads;
  // Sized before the threads start and never resized: each thread writes its own element, so no
  // lock is needed.
  std::vector<int> statuses(6);
  for (std::size_t i = 0; i < statuses.size(); ++i) {
    // The index is captured by value because the loop changes it while the threads run; the rest
    // is captured by reference and stays alive until the joins below. Call is used from several
    // threads at once here, so it has to remain usable that way.
    threads.emplace_back([&, i] {
      statuses[i] =
          server().Call("POST", "/auth/refresh", {{"refreshToken", s.refresh_token}}).status;
    });
  }
  // Joining must come before the statuses are read, and a std::thread destroyed while still
  // joinable would terminate the program.
  for (auto& t : threads) t.join();
  EXPECT_EQ(statuses, std::vector<int>(6, 200));
}

TEST_P(SignIn, SignOutEndsTheSession) {
  const auto s = server().SignIn("0241234567");
  // The session to end is identified by the access token alone; the body is empty.
  auto out = server().Call("POST", "/auth/logout", json::object(), s.access_token);
  ASSERT_EQ(out.status, 200) << out.body;
  EXPECT_EQ(server().Call("POST", "/companies", {{"name", "Acme"}}, s.access_token).status, 401);
  EXPECT_EQ(server().Call("POST", "/auth/refresh", {{"refreshToken", s.refresh_token}}).status,
            401);
  // Without a token there is no session to end, and the answer is 401 rather than a silent
  // success.
  EXPECT_EQ(server().Call("POST", "/auth/logout", json::object()).status, 401);
}

TEST_P(SignIn, TheProfileIsUpdated) {
  const auto s = server().SignIn("0241234567");
  auto updated =
      server().Call("PUT", "/auth/me",
                    {{"fullName", "  Ama Mensah "}, {"email", "ama@example.com"}}, s.access_token);
  ASSERT_EQ(updated.status, 200) << updated.body;
  // Spaces around the name are trimmed: "  Ama Mensah " is stored as "Ama Mensah".
  EXPECT_EQ(updated.data()["fullName"], "Ama Mensah");
  EXPECT_EQ(updated.data()["email"], "ama@example.com");
  // An explicit null clears the email that the first update set.
  auto cleared =
      server().Call("PUT", "/auth/me", {{"fullName", "Ama"}, {"email", nullptr}}, s.access_token);
  EXPECT_TRUE(cleared.data()["email"].is_null());
  // Two spaces trim to nothing, so this counts as a missing name.
  auto empty = server().Call("PUT", "/auth/me", {{"fullName", "  "}}, s.access_token);
  EXPECT_EQ(empty.status, 400);
  EXPECT_EQ(empty.json["errors"][0]["message"], "Full name is required.");
  // Renewal reports the profile as it is now, not as it was at sign-in, and "Ama" shows that the
  // refused update changed nothing.
  auto refreshed = server().Call("POST", "/auth/refresh", {{"refreshToken", s.refresh_token}});
  EXPECT_EQ(refreshed.data()["user"]["fullName"], "Ama");
}

TEST_P(SignIn, BadRequestsAreRefusedWithAnEnvelopeAndSendNothing) {
  // The bodies are raw text because some of them could not be built as a json value. The phone
  // numbers fail in turn by a 01 prefix, nine digits, eleven digits and being a number instead of
  // a string. An empty body is a validation error, whereas the dangling comma is malformed JSON.
  struct Case {
    std::string body;
    int status;
    std::string code;
  } cases[] = {
      {R"({"phoneNumber":"0141234567"})", 400, "VALIDATION_ERROR"},
      {R"({"phoneNumber":"241234567"})", 400, "VALIDATION_ERROR"},
      {R"({"phoneNumber":"02412345678"})", 400, "VALIDATION_ERROR"},
      {R"({"phoneNumber":241234567})", 400, "VALIDATION_ERROR"},
      {R"({"phoneNumber":"0241234567","channel":"email"})", 400, "VALIDATION_ERROR"},
      {R"({"phoneNumber":"0241234567","channel":"pigeon"})", 400, "VALIDATION_ERROR"},
      {R"({"phoneNumber":"0241234567",)", 400, "MALFORMED_JSON"},
      {R"(["0241234567"])", 400, "VALIDATION_ERROR"},
      {"", 400, "VALIDATION_ERROR"},
  };
  for (const auto& c : cases) {
    // SendHttp passes the text through unchanged, so the full path and the content type have to be
    // given here.
    auto a = SendHttp(server().port(), "POST", "/api/v1/auth/send-otp",
                      {{"Content-Type", "application/json"}}, c.body);
    EXPECT_EQ(a.status, c.status) << c.body;
    EXPECT_EQ(a.error_code(), c.code) << c.body;
    EXPECT_FALSE(a.json["success"].get<bool>());
  }
  // The file is missing altogether only while nothing has been sent, so no successful send may be
  // added above this check.
  EXPECT_FALSE(std::filesystem::exists(server().data_dir() + "/outbox.jsonl"));
  // Five digits are one too few, and no code is waiting for this number either.
  auto verify = server().Call("POST", "/auth/verify-otp",
                              {{"phoneNumber", "0241234567"}, {"otpCode", "12345"}});
  EXPECT_EQ(verify.error_code(), "INVALID_OTP");
  EXPECT_EQ(server().Call("POST", "/auth/refresh", {{"refreshToken", "made-up"}}).status, 401);
}

LUMENO_ON_BOTH_ENGINES(SignIn);

// Six-digit codes stored under a plain digest would fall to a table of a million digests if the
// database leaked; they are stored under a key of the service's own, kept outside the database.
class SignInCodeKey : public HttpTest {};

TEST_P(SignInCodeKey, OnlyAServiceWithTheSameKeyAcceptsAStoredCode) {
  const std::string phone = "0241234567";
  // This fixture passes no flags, so the two-second code lifetime of SignIn does not apply. The
  // code has to survive the start of two more servers below.
  ASSERT_TRUE(server().Call("POST", "/auth/send-otp", {{"phoneNumber", phone}}).ok());
  const std::string code = server().LastCode(phone);
  ASSERT_EQ(code.size(), 6u);

  const std::filesystem::path key_file = server().data_dir() + "/sign-in-code.key";
  ASSERT_TRUE(std::filesystem::exists(key_file)) << "made on first start";
  // The comparison is exact: read and write for the owner, and a single bit for group or others
  // fails it.
  EXPECT_EQ(std::filesystem::status(key_file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::string key;
  std::getline(std::ifstream(key_file), key);
  // 64 hex digits, that is 32 bytes; getline has dropped a line end if there was one.
  ASSERT_EQ(key.size(), 64u);

  // The row is read directly from the server's database. The result wraps an optional, so both the
  // query and the presence of a row are checked before it is dereferenced twice below.
  auto stored = OpenSameStore()->FindOtp(phone);
  ASSERT_TRUE(stored.ok() && stored->has_value());
  // Digests that anyone holding only the database could compute for each possible code; the stored
  // value must match none of them.
  for (const auto& unkeyed : {Sha256Hex("lumeno-otp:" + phone + ":" + code),
                              Sha256Hex(phone + ":" + code), Sha256Hex(code)}) {
    EXPECT_NE((*stored)->code_hash, unkeyed);
  }
  EXPECT_EQ((*stored)->code_hash.find(code), std::string::npos);

  // The same database behind a service with another key: the right code does not match.
  {
    // It shares the database but is given no key, so it works with one of its own. The braces end
    // its life before the next server starts.
    ServerProcess other(db_->url());
    auto refused =
        other.Call("POST", "/auth/verify-otp", {{"phoneNumber", phone}, {"otpCode", code}});
    EXPECT_EQ(refused.error_code(), "INVALID_OTP") << refused.body;
  }
  // Given the first service's key, as every instance of one deployment must be, it does.
  ServerProcess same(db_->url(), {"--sign-in-code-key", key});
  // This also shows that the refusal above did not use up the code.
  auto verified =
      same.Call("POST", "/auth/verify-otp", {{"phoneNumber", phone}, {"otpCode", code}});
  EXPECT_EQ(verified.status, 200) << verified.body;
  EXPECT_FALSE(std::filesystem::exists(same.data_dir() + "/sign-in-code.key"))
      << "a key given by flag is not written";
}

TEST_P(SignInCodeKey, AKeyThatIsNot64HexDigitsStopsTheStart) {
  try {
    // The constructor throws when the server does not come up, and the exception's text carries
    // the server's message. The next line is reached only if it started after all.
    ServerProcess bad(db_->url(), {"--sign-in-code-key", "abc"});
    ADD_FAILURE() << "the service started";
  } catch (const std::runtime_error& e) {
    // A search rather than an equality, since the text may hold more than this sentence.
    EXPECT_NE(std::string(e.what()).find("The sign-in code key must be 64 hex digits"),
              std::string::npos)
        << e.what();
  }
}

LUMENO_ON_BOTH_ENGINES(SignInCodeKey);

}  // namespace
}  // namespace lumeno::testing
