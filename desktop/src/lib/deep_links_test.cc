/*
 * Covers how a link is told from other arguments and which one is kept.
 */
#include "lib/deep_links.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

TEST(DeepLinksTest, RecognisesTheLumenoScheme) {
  EXPECT_TRUE(IsDeepLink("lumeno://invoice/42"));
  EXPECT_TRUE(IsDeepLink("LUMENO:open"));
  EXPECT_FALSE(IsDeepLink("lumeno"));
  // A '-' follows "lumeno" here instead of ':', so the client's own page address does not count as
  // a link.
  EXPECT_FALSE(IsDeepLink("lumeno-app://localhost/"));
  EXPECT_FALSE(IsDeepLink("https://lumeno.example"));
  EXPECT_FALSE(IsDeepLink("--verbose"));
}

TEST(DeepLinksTest, KeepsTheLastLinkReceived) {
  DeepLinks links;
  EXPECT_FALSE(links.current().has_value());
  links.Receive({"--flag"});
  EXPECT_FALSE(links.current().has_value());
  links.Receive({"lumeno://a", "x", "lumeno://b"});
  EXPECT_EQ(links.current(), "lumeno://b");
  // A launch without links leaves the earlier one in place.
  links.Receive({});
  EXPECT_EQ(links.current(), "lumeno://b");
}

}  // namespace
}  // namespace lumeno
