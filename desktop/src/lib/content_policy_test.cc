/*
 * Checks the origin through a table of addresses and the policy by searching its text for
 * directives. The two halves meet in the service address: a usable one must appear in the policy
 * as a bare origin, and an unusable one must leave the directive unchanged.
 */
#include "lib/content_policy.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

struct OriginCase {
  const char* url;
  const char* origin;
};

class HttpOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(HttpOriginTest, KeepsSchemeHostAndPortOnly) {
  EXPECT_EQ(HttpOrigin(GetParam().url), GetParam().origin) << GetParam().url;
}

// The rows with an empty origin cover a wrong or absent scheme, an absent host, an empty port, a
// port above 65535, and characters such as a space, semicolon or quote that have a meaning in
// policy text.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpOriginTest,
    ::testing::Values(OriginCase{"http://localhost:5019", "http://localhost:5019"},
                      OriginCase{"http://localhost:5019/api/v1", "http://localhost:5019"},
                      OriginCase{"HTTPS://Api.Lumeno.Example/api/v1?x#y",
                                 "https://api.lumeno.example"},
                      OriginCase{"https://api.example.com", "https://api.example.com"},
                      OriginCase{"ftp://example.com", ""}, OriginCase{"localhost:5019", ""},
                      OriginCase{"http://", ""}, OriginCase{"http://host:", ""},
                      OriginCase{"http://host:99999999", ""},
                      OriginCase{"http://evil.com; script-src *", ""},
                      OriginCase{"http://a'b.com", ""}));

TEST(ContentSecurityPolicyTest, AllowsWhatTheClientLoadsAndTheService) {
  const std::string policy = ContentSecurityPolicy("http://localhost:5019/api/v1");
  // Entries ending in a semicolon pin the whole directive, so one more source would fail them; the
  // others leave the end open.
  for (const char* directive :
       {"default-src 'self'", "script-src 'self' 'wasm-unsafe-eval';",
        "style-src 'self' 'unsafe-inline';", "img-src 'self' data: blob: http://localhost:5019;",
        "connect-src 'self' http://localhost:5019;", "object-src 'none'", "base-uri 'self'",
        "form-action 'self'", "frame-src 'self' blob:", "worker-src 'self' blob:"}) {
    EXPECT_NE(policy.find(directive), std::string::npos) << directive << " in " << policy;
  }
  // Equal positions mean the first script-src is exactly this directive. Two misses would be equal
  // too, but the loop above has already reported that case.
  EXPECT_EQ(policy.find("script-src 'self' 'wasm-unsafe-eval';"), policy.find("script-src"))
      << "no inline or evaluated scripts";
  EXPECT_EQ(policy.find("'unsafe-eval'"), std::string::npos);
}

TEST(ContentSecurityPolicyTest, ABadServiceAddressAddsNothing) {
  const std::string policy = ContentSecurityPolicy("javascript:alert(1)");
  EXPECT_NE(policy.find("connect-src 'self';"), std::string::npos) << policy;
}

}  // namespace
}  // namespace lumeno
