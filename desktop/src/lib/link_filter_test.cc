/*
 * Checks IsExternalLinkAllowed against one table of addresses, each paired with the expected
 * verdict. The parameterised test runs once per row and prints the address on a mismatch, so a new
 * rule needs only a new row.
 */
#include "lib/link_filter.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

struct LinkCase {
  const char* url;
  bool allowed;
};

class LinkFilterTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkFilterTest, OnlyWebMailAndTelephone) {
  EXPECT_EQ(IsExternalLinkAllowed(GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkFilterTest,
    ::testing::Values(LinkCase{"https://lumeno.example/help", true},
                      LinkCase{"http://example.com", true}, LinkCase{"HTTPS://EXAMPLE.COM/", true},
                      LinkCase{"mailto:accounts@example.com?subject=Invoice", true},
                      LinkCase{"tel:+233201234567", true},
                      LinkCase{"https://wa.me/233201234567?text=Hello%20there", true},
                      LinkCase{"file:///etc/passwd", false}, LinkCase{"javascript:alert(1)", false},
                      LinkCase{"data:text/html,hi", false},
                      LinkCase{"lumeno-app://localhost/", false}, LinkCase{"lumeno://open", false},
                      LinkCase{"smb://server/share", false}, LinkCase{"ftp://example.com", false},
                      LinkCase{"https:example.com", false}, LinkCase{"https:///etc/passwd", false},
                      LinkCase{"mailto:", false}, LinkCase{"tel:", false},
                      LinkCase{"https://example.com/a b", false},
                      LinkCase{"https://example.com/\n--arg", false}, LinkCase{"", false},
                      LinkCase{"/relative/path", false}));

}  // namespace
}  // namespace lumeno
