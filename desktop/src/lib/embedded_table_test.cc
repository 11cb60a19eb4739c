// The generated table against the client build it came from (LUMENO_WEB_DIST).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lib/content_lookup.h"
#include "lib/embedded_file.h"

namespace lumeno {
namespace {

namespace fs = std::filesystem;

// The comparison goes both ways: each file on disk must come back with the same bytes, and the
// equal counts rule out entries that have no file.
TEST(GeneratedTableTest, HoldsEveryFileOfTheClientBuildCompressed) {
  const fs::path dist = LUMENO_WEB_DIST;
  const EmbeddedContent content(GeneratedContentTable());
  std::size_t files = 0;
  for (const auto& item : fs::recursive_directory_iterator(dist)) {
    if (!item.is_regular_file()) continue;
    ++files;
    // Gives the form of the table's keys: a file assets/app.js below the build folder becomes
    // "/assets/app.js", with forward slashes on any system.
    const std::string path =
        std::string("/").append(fs::relative(item.path(), dist).generic_string());
    std::ifstream in(item.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto served = content.Fetch(path);
    // Fatal, because the next lines dereference the result.
    ASSERT_TRUE(served.has_value()) << path;
    EXPECT_EQ(served->path, path);
    EXPECT_EQ(served->bytes, bytes) << path;
  }
  EXPECT_EQ(content.size(), files);
  EXPECT_TRUE(content.Contains("/index.html"));
}

TEST(GeneratedTableTest, IsSortedByPath) {
  const auto table = GeneratedContentTable();
  // The strict comparison also fails on a duplicate path.
  for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].path, table[i].path);
}

}  // namespace
}  // namespace lumeno
