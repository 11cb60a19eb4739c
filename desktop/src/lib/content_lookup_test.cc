/*
 * Tests the lookup chain by itself against a fixed set of names, then EmbeddedContent with data
 * that the test compresses. The chain tests pass a predicate in place of a table, so they cover
 * the path rules alone; the content tests add the search, the decompression and the MIME type.
 */
#include "lib/content_lookup.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace lumeno {
namespace {

struct LookupCase {
  const char* request;
  const char* expected;  // nullptr: nothing found
};

// std::less<> lets find take a string_view without building a string first.
const std::set<std::string, std::less<>> kFiles = {
    "/index.html",  "/assets/app.js", "/reports.html", "/docs/index.html",
    "/logos/a.png", "/sql.wasm",      "/a b.txt"};

class LookupChainTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupChainTest, FollowsTheChain) {
  const auto found = ResolveContentPath(
      GetParam().request, [](std::string_view p) { return kFiles.find(p) != kFiles.end(); });
  if (GetParam().expected == nullptr) {
    EXPECT_FALSE(found.has_value()) << GetParam().request;
  } else {
    ASSERT_TRUE(found.has_value()) << GetParam().request;
    EXPECT_EQ(*found, GetParam().expected) << GetParam().request;
  }
}

// "/docs/" loses its slash, misses as "/docs" and "/docs.html", and hits "/docs/index.html".
// "/invoices/new" misses in all three forms and ends at "/index.html".
INSTANTIATE_TEST_SUITE_P(
    Table, LookupChainTest,
    ::testing::Values(LookupCase{"", "/index.html"},                   // empty path
                      LookupCase{"/", "/index.html"},                  // root
                      LookupCase{"/index.html", "/index.html"},        // the path itself
                      LookupCase{"/assets/app.js", "/assets/app.js"},  // an asset
                      LookupCase{"assets/app.js", "/assets/app.js"},   // relative form
                      LookupCase{"/sql.wasm", "/sql.wasm"},            // the compiled module
                      LookupCase{"/reports", "/reports.html"},         // + ".html"
                      LookupCase{"/docs", "/docs/index.html"},         // + "/index.html"
                      LookupCase{"/docs/", "/docs/index.html"},        // trailing slash
                      LookupCase{"/invoices/new", "/index.html"},  // client route: the single page
                      LookupCase{"/reports?tab=2", "/reports.html"},      // query dropped
                      LookupCase{"/assets/app.js#x", "/assets/app.js"},   // fragment dropped
                      LookupCase{"/a%20b.txt", "/a b.txt"},               // percent-decoded
                      LookupCase{"//assets//app.js", "/assets/app.js"},   // doubled slashes
                      LookupCase{"/assets/missing.js", "/index.html"}));  // last fallback

TEST(LookupChainTest, NothingWithoutIndex) {
  // The predicate refuses even the final "/index.html", which is what it takes to get nullopt from
  // the chain.
  const auto found = ResolveContentPath("/x", [](std::string_view) { return false; });
  EXPECT_FALSE(found.has_value());
}

std::string Compress(const std::string& data) {
  // size goes in as the buffer's capacity and comes back as the compressed length, to which out is
  // then cut.
  std::size_t size = BrotliEncoderMaxCompressedSize(data.size()) + 16;
  std::string out(size, '\0');
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                        data.size(), reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                        reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

TEST(EmbeddedContentTest, DecompressesTheHitWithItsMimeType) {
  const std::string index = "<!doctype html><title>Lumeno</title>";
  // The length is passed because the bytes begin with a NUL; built from the pointer alone, the
  // string would be empty.
  const std::string wasm("\0asm\x01\0\0\0", 8);
  const std::string index_z = Compress(index);
  const std::string wasm_z = Compress(wasm);
  // Rows must be in path order for the binary search, so "/assets/sql.wasm" goes before
  // "/index.html".
  const std::vector<EmbeddedFile> table = {{"/assets/sql.wasm", wasm_z, wasm.size()},
                                           {"/index.html", index_z, index.size()}};
  const EmbeddedContent content(table);

  const auto module = content.Fetch("/assets/sql.wasm");
  ASSERT_TRUE(module.has_value());
  EXPECT_EQ(module->bytes, wasm);
  EXPECT_EQ(module->mime, "application/wasm");

  // This table has no form of "/reports", so the index page is served; path then names the file
  // found, not the one requested.
  const auto route = content.Fetch("/reports");
  ASSERT_TRUE(route.has_value());
  EXPECT_EQ(route->path, "/index.html");
  EXPECT_EQ(route->bytes, index);
  EXPECT_EQ(route->mime, "text/html");
}

TEST(EmbeddedContentTest, CorruptDataIsNotServed) {
  // The lookup of "/" succeeds here, so the nullopt has to come from decompression: the text is
  // not a Brotli stream, let alone one of 100 bytes.
  const std::vector<EmbeddedFile> table = {{"/index.html", "not brotli", 100}};
  EXPECT_FALSE(EmbeddedContent(table).Fetch("/").has_value());
}

}  // namespace
}  // namespace lumeno
