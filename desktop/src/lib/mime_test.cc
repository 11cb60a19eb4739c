/*
 * Checks the extension lookup with a table of paths, and the text test with a few types directly.
 * Each table row becomes its own test case and prints its path on failure.
 */
#include "lib/mime.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

struct MimeCase {
  const char* path;
  const char* mime;
};

class MimeTest : public ::testing::TestWithParam<MimeCase> {};

TEST_P(MimeTest, ChoosesByExtension) {
  EXPECT_EQ(MimeTypeForPath(GetParam().path), GetParam().mime) << GetParam().path;
}

// The last four rows all expect the fallback type, each for its own reason: no dot at all, a dot
// only in a folder name, a dot with nothing after it, and an extension the table lacks.
// "/photo.JPG" covers the lower-casing.
INSTANTIATE_TEST_SUITE_P(
    Table, MimeTest,
    ::testing::Values(MimeCase{"/index.html", "text/html"},
                      MimeCase{"/assets/index-BFnMK54m.js", "text/javascript"},
                      MimeCase{"/assets/worker.mjs", "text/javascript"},
                      MimeCase{"/assets/index-Btm7Y4Dz.css", "text/css"},
                      MimeCase{"/assets/sql-wasm-1a2b.wasm", "application/wasm"},
                      MimeCase{"/logos/icon/icon-primary.png", "image/png"},
                      MimeCase{"/vite.svg", "image/svg+xml"}, MimeCase{"/photo.JPG", "image/jpeg"},
                      MimeCase{"/a.jpeg", "image/jpeg"}, MimeCase{"/favicon.ico", "image/x-icon"},
                      MimeCase{"/fonts/x.woff2", "font/woff2"},
                      MimeCase{"/manifest.json", "application/json"},
                      MimeCase{"/logos/README.txt", "text/plain"},
                      MimeCase{"/README", "application/octet-stream"},
                      MimeCase{"/dir.d/file", "application/octet-stream"},
                      MimeCase{"/trailing.", "application/octet-stream"},
                      MimeCase{"/archive.bin", "application/octet-stream"}));

// "image/svg+xml" is text although its type starts with "image/", so it has to be matched by its
// full name, while "image/png" must stay out.
TEST(MimeTest, TextTypesCarryACharset) {
  EXPECT_TRUE(IsTextMimeType("text/html"));
  EXPECT_TRUE(IsTextMimeType("text/javascript"));
  EXPECT_TRUE(IsTextMimeType("image/svg+xml"));
  EXPECT_FALSE(IsTextMimeType("application/wasm"));
  EXPECT_FALSE(IsTextMimeType("image/png"));
}

}  // namespace
}  // namespace lumeno
