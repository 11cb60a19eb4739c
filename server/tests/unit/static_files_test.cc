// The client's content security policy as the service sends it with the built client.

#include "http/static_files.h"

#include <gtest/gtest.h>

namespace lumeno::http {
namespace {

// The semicolon is part of each expected text, so a directive with an extra source at its end
// fails too. Only frame-ancestors, the last one, is searched without it.
TEST(ClientPolicy, AllowsWhatTheClientLoadsAndNothingElse) {
  const std::string policy = ClientContentSecurityPolicy("");
  for (const char* directive :
       {"default-src 'self';", "script-src 'self' 'wasm-unsafe-eval';",
        "style-src 'self' 'unsafe-inline';", "img-src 'self' data: blob:;",
        "font-src 'self' data:;", "connect-src 'self';", "worker-src 'self' blob:;",
        "frame-src 'self' blob:;", "object-src 'none';", "base-uri 'self';", "form-action 'self';",
        "frame-ancestors 'none'"}) {
    EXPECT_NE(policy.find(directive), std::string::npos) << directive << " in " << policy;
  }
  // The opening quote matters: 'wasm-unsafe-eval' is allowed and contains the same words, but not
  // directly after a quote.
  EXPECT_EQ(policy.find("'unsafe-eval'"), std::string::npos) << policy;
  EXPECT_EQ(policy.find('*'), std::string::npos) << policy;
}

// Only the origin is added: the path is dropped, scheme and host are put in lower case and a port
// is kept. Anything that is not a plain http or https origin adds nothing; a semicolon let through
// would start a directive of its own.
TEST(ClientPolicy, FileAddressesOnAnotherOriginMayBeLoaded) {
  struct Case {
    const char* public_url;
    const char* added;  // the origin both img-src and connect-src gain, or "" for none
  } cases[] = {
      {"https://files.lumeno.example/base", " https://files.lumeno.example"},
      {"HTTP://Shop.Example:8080", " http://shop.example:8080"},
      {"https://x.example; script-src *", ""},
      {"javascript:alert(1)", ""},
      {"https://a b.example", ""},
      {"https://host:99999999", ""},
  };
  for (const auto& c : cases) {
    const std::string policy = ClientContentSecurityPolicy(c.public_url);
    // The semicolon right after the added origin proves that nothing else got in; for a refused
    // address the directive must read as it does by default.
    EXPECT_NE(policy.find("img-src 'self' data: blob:" + std::string(c.added) + ";"),
              std::string::npos)
        << c.public_url << ": " << policy;
    EXPECT_NE(policy.find("connect-src 'self'" + std::string(c.added) + ";"), std::string::npos)
        << c.public_url << ": " << policy;
  }
}

}  // namespace
}  // namespace lumeno::http
