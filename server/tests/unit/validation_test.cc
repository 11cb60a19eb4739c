/*
 * Pins down the checks that decide whether typed text and raw image bytes are acceptable, mostly
 * by setting good examples beside near misses. The functions under test share no state here, so
 * the tests can run in any order. Only the phone conversion needs something from outside, a JSON
 * table in the test data directory.
 */
#include "domain/validation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "domain/image.h"

namespace lumeno::domain {
namespace {

TEST(Validation, GhanaPhoneNumbers) {
  for (const char* ok : {"0241234567", "0301234567", "0551234567"}) EXPECT_TRUE(IsGhanaPhone(ok));
  for (const char* bad :
       {"0141234567", "241234567", "02412345678", "024123456a", "", "+233241234567"}) {
    EXPECT_FALSE(IsGhanaPhone(bad)) << bad;
  }
}

// The client's share links read the same table (testdata/phone-numbers.json).
TEST(Validation, PhoneNumbersGoOutInInternationalForm) {
  std::ifstream in(std::string(LUMENO_TESTDATA_DIR) + "/phone-numbers.json");
  const auto table = nlohmann::json::parse(in);
  // An empty table would let the loop pass without checking anything.
  ASSERT_FALSE(table.at("cases").empty());
  for (const auto& c : table.at("cases")) {
    const auto typed = c.at("typed").get<std::string>();
    const auto& expected = c.at("international");
    const auto got = InternationalPhone(typed);
    // A null in the table means that the typed number has no international form.
    if (expected.is_null()) {
      EXPECT_FALSE(got.has_value()) << typed << " gave " << got.value_or("");
    } else {
      EXPECT_EQ(got.value_or("(nothing)"), expected.get<std::string>()) << typed;
    }
  }
}

TEST(Validation, EmailsDatesColoursAndText) {
  EXPECT_TRUE(IsEmail("ama@example.com"));
  for (const char* bad : {"ama", "@x.com", "ama@", "ama@x", "a b@x.com", "a@b@c.com", "a@x.com."}) {
    EXPECT_FALSE(IsEmail(bad)) << bad;
  }
  EXPECT_TRUE(IsDate("2024-02-29"));
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-1-01", "20240101", "2024-04-31"}) {
    EXPECT_FALSE(IsDate(bad)) << bad;
  }
  EXPECT_TRUE(IsHexColour("#A1b2C3"));
  EXPECT_FALSE(IsHexColour("#12345g"));
  EXPECT_TRUE(IsCleanText("Kofi & Sons \xe2\x82\xb5"));
  // The explicit length keeps the NUL inside the string; a bare literal would stop at "a".
  EXPECT_FALSE(IsCleanText(std::string("a\0b", 3)));
  // A three-byte UTF-8 character cut short, then an overlong encoding of a slash: both are invalid
  // UTF-8.
  EXPECT_FALSE(IsCleanText("\xe2\x82"));
  EXPECT_FALSE(IsCleanText("\xc0\xaf"));
  EXPECT_EQ(Trim("  x y \n"), "x y");
}

TEST(Validation, ImagesAreRecognisedByContent) {
  EXPECT_EQ(SniffImageType(std::string("\x89PNG\r\n\x1a\n....", 12)), "png");
  EXPECT_EQ(SniffImageType(std::string("\xff\xd8\xff\xdb", 4)), "jpg");
  EXPECT_EQ(SniffImageType("RIFF\x10\0\0\0WEBPVP8 "), std::nullopt);  // cut at the NUL
  // RIFF alone is not enough, since other formats use it too; WEBP must follow the four size
  // bytes.
  EXPECT_EQ(SniffImageType(std::string("RIFF\x10\0\0\0WEBPVP8 ", 16)), "webp");
  EXPECT_EQ(SniffImageType("GIF89a"), std::nullopt);
  EXPECT_EQ(SniffImageType("<svg/>"), std::nullopt);
}

}  // namespace
}  // namespace lumeno::domain
