#include "lib/page_origin.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

struct OriginCase {
  const char* url;
  const char* origin;
};

class PageOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(PageOriginTest, KeepsSchemeHostAndPortOnly) {
  EXPECT_EQ(PageOrigin(GetParam().url), GetParam().origin) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageOriginTest,
    ::testing::Values(
        OriginCase{"lumeno-app://localhost/", "lumeno-app://localhost"},
        OriginCase{"lumeno-app://localhost/invoices/7?tab=a#x", "lumeno-app://localhost"},
        OriginCase{"LUMENO-APP://LocalHost/", "lumeno-app://localhost"},
        OriginCase{"lumeno-app://localhost", "lumeno-app://localhost"},
        OriginCase{"http://localhost:5173/parties", "http://localhost:5173"},
        OriginCase{"https://checkout.example.com/pay", "https://checkout.example.com"},
        // Look-alikes that must not come out as the application's origin.
        OriginCase{"lumeno-app://localhost@evil.example/", ""},
        OriginCase{"lumeno-app://localhost.evil.example/", "lumeno-app://localhost.evil.example"},
        OriginCase{"lumeno-app://localhost:8080/", "lumeno-app://localhost:8080"},
        OriginCase{"lumeno-app://localhost:/", ""}, OriginCase{"lumeno-app:///", ""},
        OriginCase{"lumeno-app:localhost/", ""}, OriginCase{"://localhost/", ""},
        OriginCase{"data:text/html,lumeno-app://localhost/", ""}, OriginCase{"about:blank", ""},
        OriginCase{"file:///home/ama/lumeno-app://localhost/", ""}, OriginCase{"", ""},
        OriginCase{"1http://localhost/", ""}, OriginCase{"http://a b/", ""}));

TEST(ApplicationPageTest, OnlyTheApplicationsOwnOriginMayCallTheHost) {
  constexpr const char* kApp = "lumeno-app://localhost";
  EXPECT_TRUE(IsApplicationPage("lumeno-app://localhost/", kApp));
  EXPECT_TRUE(IsApplicationPage("lumeno-app://localhost/settings/company", kApp));
  for (const char* other :
       {"https://localhost/", "http://localhost:5173/", "lumeno-app://elsewhere/",
        "lumeno-app://localhost@elsewhere/", "lumeno-app://localhost:1/", "about:blank", ""}) {
    EXPECT_FALSE(IsApplicationPage(other, kApp)) << other;
  }
  // A host that loads from the development server answers that server's pages only.
  EXPECT_TRUE(IsApplicationPage("http://localhost:5173/invoices", "http://localhost:5173"));
  EXPECT_FALSE(IsApplicationPage("lumeno-app://localhost/", "http://localhost:5173"));
  EXPECT_FALSE(IsApplicationPage("about:blank", "")) << "no origin is nobody's";
}

TEST(BridgeSenderTest, NamesThePageOnlyWhenTheCommittedAndCurrentPagesAgree) {
  struct Case {
    const char* committed;
    const char* current;
    const char* sender;
  } cases[] = {
      {"lumeno-app://localhost/", "lumeno-app://localhost/", "lumeno-app://localhost/"},
      // Same-document moves (the client's routes) keep the origin.
      {"lumeno-app://localhost/", "lumeno-app://localhost/invoices/7", "lumeno-app://localhost/"},
      {"https://pay.example.com/", "https://pay.example.com/", "https://pay.example.com/"},
      // Another origin's page that has started loading the application: it still runs, and
      // posts while the view's address already reads as the application's.
      {"https://pay.example.com/", "lumeno-app://localhost/", ""},
      {"lumeno-app://elsewhere/", "lumeno-app://localhost/", ""},
      // The application leaving for another origin: not yet gone, refused all the same.
      {"lumeno-app://localhost/", "https://pay.example.com/", ""},
      {"", "lumeno-app://localhost/", ""},
      {"about:blank", "about:blank", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BridgeSender(c.committed, c.current), c.sender) << c.committed << " / " << c.current;
  }
}

}  // namespace
}  // namespace lumeno
