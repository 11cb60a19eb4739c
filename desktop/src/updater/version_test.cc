/*
 * Checks which texts count as semantic versions and how pairs of them are ordered. Each pair is
 * compared in both directions, so an order that holds only one way fails.
 */
#include "updater/version.h"

#include <gtest/gtest.h>

namespace lumeno::updater {
namespace {

TEST(SemVerTest, ReadsOnlySemanticVersions) {
  for (const char* good : {"0.1.5", "1.0.0-alpha.1", "1.0.0+build.7", "10.20.30-rc.1+sha.5"}) {
    EXPECT_TRUE(ParseSemVer(good)) << good;
  }
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "v1.2.3", "01.2.3", "1.2.3-", "1.2.3-01",
                          "1.2.x", "1.2.3-a..b", " 1.2.3", "1.2.3+"}) {
    EXPECT_FALSE(ParseSemVer(bad)) << bad;
  }
}

TEST(SemVerTest, OrdersByPrecedence) {
  struct Case {
    const char* older;
    const char* newer;
  };
  // Comparing plain text would get 0.1.9 against 0.1.10 and beta.2 against beta.11 wrong, as 9 and
  // 2 sort after 1. The pair alpha.1 and alpha.beta needs numeric identifiers to come before
  // alphanumeric ones.
  for (const Case c : {Case{"0.1.5", "0.1.6"}, Case{"0.1.9", "0.1.10"}, Case{"0.9.9", "1.0.0"},
                       Case{"1.0.0-alpha", "1.0.0"}, Case{"1.0.0-alpha", "1.0.0-alpha.1"},
                       Case{"1.0.0-alpha.1", "1.0.0-alpha.beta"},
                       Case{"1.0.0-beta.2", "1.0.0-beta.11"}, Case{"1.0.0-rc.1", "1.0.0"}}) {
    const auto a = ParseSemVer(c.older);
    const auto b = ParseSemVer(c.newer);
    ASSERT_TRUE(a && b);
    EXPECT_LT(Compare(*a, *b), 0) << c.older << " < " << c.newer;
    EXPECT_GT(Compare(*b, *a), 0) << c.newer << " > " << c.older;
  }
  EXPECT_EQ(Compare(*ParseSemVer("0.1.5+build.1"), *ParseSemVer("0.1.5")), 0)
      << "build metadata has no precedence";
}

}  // namespace
}  // namespace lumeno::updater
