/*
 * Feeds literal JSON to ParseManifest and checks the fields it fills or the exact error text it
 * returns. One test reads a complete manifest; the other runs a table of broken ones, each with a
 * single expected message. No server or file is involved.
 */
#include "updater/manifest.h"

#include <gtest/gtest.h>

namespace lumeno::updater {
namespace {

// The Windows entry comes first with its own url and signature, so taking the wrong platform would
// show in the last two expectations.
TEST(ManifestTest, ReadsTheRunningTargetsEntry) {
  Manifest m;
  const Status s = ParseManifest(R"({
    "version": "0.2.0", "notes": "Faster sync", "pub_date": "2026-12-01T10:00:00Z",
    "platforms": {
      "windows-x86_64": {"url": "https://r.example/w.exe", "signature": "w"},
      "linux-x86_64": {"url": "https://r.example/lumeno-desktop", "signature": "sig"}}})",
                                 kLinuxTarget, m);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(m.version, "0.2.0");
  EXPECT_EQ(m.notes, "Faster sync");
  EXPECT_EQ(m.pub_date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(m.url, "https://r.example/lumeno-desktop");
  EXPECT_EQ(m.signature, "sig");
}

TEST(ManifestTest, NamesWhatIsMissingOrWrong) {
  struct Case {
    const char* body;
    const char* error;
  };
  // Where a body has several gaps, the text shows which check comes first: "soon" and "yesterday"
  // are reported although `platforms` is empty. A null url counts as not set.
  const Case cases[] = {
      {R"({"version":"0.2.0","platforms":{"linux-x86_64":{"signature":"s"}}})",
       "the `url` field was not set on the updater response"},
      {R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":"https://a/b"}}})",
       "the `signature` field was not set on the updater response"},
      {R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":null,"signature":"s"}}})",
       "the `url` field was not set on the updater response"},
      {R"({"platforms":{}})", "the `version` field was not set on the updater response"},
      {R"({"version":"0.2.0"})", "the `platforms` field was not set on the updater response"},
      {R"({"version":"0.2.0","platforms":{"windows-x86_64":{"url":"https://a","signature":"s"}}})",
       "the platform `linux-x86_64` was not found on the updater response"},
      {R"({"version":"soon","platforms":{}})",
       "the `version` field is not a semantic version: soon"},
      {R"({"version":"0.2.0","pub_date":"yesterday","platforms":{}})",
       "the `pub_date` field is not an RFC 3339 date-time: yesterday"},
      {R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":"http://a/b","signature":"s"}}})",
       "the `url` field is not an https address: http://a/b"},
      {R"({"version": "0.2.0", )", "the updater response is not a JSON object"},
      {R"(["0.2.0"])", "the updater response is not a JSON object"},
      {"<html>Not Found</html>", "the updater response is not a JSON object"},
  };
  for (const Case& c : cases) {
    Manifest m;
    // A marker value that no body contains, so an assignment to the output on failure would show.
    m.version = "untouched";
    const Status s = ParseManifest(c.body, kLinuxTarget, m);
    EXPECT_EQ(s.message(), c.error) << c.body;
    EXPECT_EQ(m.version, "untouched") << "a failed parse leaves the output alone";
  }
}

}  // namespace
}  // namespace lumeno::updater
