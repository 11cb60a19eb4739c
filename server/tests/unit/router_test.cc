/*
 * Sends requests through a Router and checks which handler is chosen, which path parameters it
 * receives and what happens when nothing fits. The fixture registers a small set of routes whose
 * handlers answer with their own names. Call turns each outcome into one string, so the tests can
 * compare plain text: the name and captured parameters, or 405 or 404.
 */
#include "http/router.h"

#include <gtest/gtest.h>

namespace lumeno::http {
namespace {

Response Named(const char* name) {
  Response r;
  r.body = name;
  return r;
}

class RouterTest : public ::testing::Test {
 protected:
  RouterTest() {
    router_.Add("GET", "/api/v1/team", [](Request&) { return Named("team"); });
    router_.Add("GET", "/api/v1/team/my-permissions", [](Request&) { return Named("mine"); });
    router_.Add("PUT", "/api/v1/team/:userId/role", [](Request&) { return Named("role"); });
    router_.Add("DELETE", "/api/v1/team/:userId", [](Request&) { return Named("delete"); });
    router_.Add("GET", "/api/v1/a/b/c", [](Request&) { return Named("abc"); });
    // This overlaps with the route above: for /a/b/d the literal b fits first but leads only to c,
    // so the router has to go back and try :x.
    router_.Add("GET", "/api/v1/a/:x/d", [](Request&) { return Named("axd"); });
  }
  std::string Call(const char* method, const char* path, std::string* allow = nullptr) {
    Request r;
    r.method = method;
    r.path = path;
    const Handler* h = nullptr;
    std::string a;
    switch (router_.Find(r, &h, &a)) {
      case Router::Match::kFound: {
        std::string out = (*h)(r).body;
        // Find has put the path parameters into the request by now; appending them makes a call to
        // team/u1/role read "role userId=u1".
        for (const auto& [k, v] : r.params) out += " " + k + "=" + v;
        return out;
      }
      case Router::Match::kMethodNotAllowed:
        if (allow) *allow = a;
        return "405";
      case Router::Match::kNotFound:
        return "404";
    }
    // Each match value returns inside the switch; this line only gives the function a result on
    // the remaining path.
    return "";
  }
  Router router_;
};

// A trailing slash makes no difference, and HEAD is answered by the GET handler. Literal segments
// win over parameters.
TEST_F(RouterTest, MatchesLiteralsAndParameters) {
  struct Case {
    const char* method;
    const char* path;
    const char* want;
  } cases[] = {
      {"GET", "/api/v1/team", "team"},
      {"GET", "/api/v1/team/", "team"},
      {"GET", "/api/v1/team/my-permissions", "mine"},
      {"PUT", "/api/v1/team/u1/role", "role userId=u1"},
      {"DELETE", "/api/v1/team/u2", "delete userId=u2"},
      {"GET", "/api/v1/a/b/d", "axd x=b"},
      {"GET", "/api/v1/a/b/c", "abc"},
      {"GET", "/api/v1/nothing", "404"},
      {"GET", "/api/v1/team/u1/role/extra", "404"},
      {"POST", "/api/v1/team", "405"},
      {"HEAD", "/api/v1/team", "team"},
  };
  for (const auto& c : cases) EXPECT_EQ(Call(c.method, c.path), c.want) << c.method << c.path;
}

TEST_F(RouterTest, ListsAllowedMethods) {
  std::string allow;
  // The path fits only the DELETE pattern, so it is known but not for GET: the answer is 405 with
  // the methods that do exist, not 404.
  EXPECT_EQ(Call("GET", "/api/v1/team/u1", &allow), "405");
  EXPECT_EQ(allow, "DELETE");
}

TEST(RouterDefinition, RefusesDuplicates) {
  Router r;
  r.Add("GET", "/x", [](Request&) { return Response{}; });
  // Registering the same method and pattern twice throws at once, so one handler cannot silently
  // hide another.
  EXPECT_THROW(r.Add("GET", "/x", [](Request&) { return Response{}; }), std::logic_error);
}

}  // namespace
}  // namespace lumeno::http
