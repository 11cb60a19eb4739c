// Online payments' pure rules: Mobile Money numbers and networks, notification signatures, the
// gateway's statuses, and sealing the stored secret keys.

#include <gtest/gtest.h>

#include "payments/gateway_rules.h"
#include "payments/secret_box.h"

namespace lumeno::payments {
namespace {

// A leading 233, with or without the plus, becomes the local 0, and spaces and hyphens drop out,
// so "+233 20 123 4567" gives "0201234567". The network is then looked up on that ten-digit form,
// which is why NormaliseMobileNumber has to run before MobileNetwork.
TEST(MobileMoneyNumbers, AreNormalisedAndGivenTheirNetwork) {
  struct Case {
    const char* typed;
    const char* number;  // "" when refused
    const char* network;
  };
  for (const Case& c :
       {Case{"0241234567", "0241234567", "mtn"}, Case{"+233 20 123 4567", "0201234567", "vod"},
        Case{"233571234567", "0571234567", "tgo"}, Case{"027-123-4567", "0271234567", "tgo"},
        Case{"0551234567", "0551234567", "mtn"}, Case{"0301234567", "", ""},  // a fixed line
        Case{"02412345", "", ""}, Case{"02412345678", "", ""}, Case{"024123456a", "", ""},
        Case{"", "", ""}}) {
    const auto number = NormaliseMobileNumber(c.typed);
    // A refused number has no network to compare, and the continue also keeps the code below from
    // dereferencing an empty result.
    if (std::string(c.number).empty()) {
      EXPECT_FALSE(number) << c.typed;
      continue;
    }
    ASSERT_TRUE(number) << c.typed;
    EXPECT_EQ(*number, c.number);
    EXPECT_EQ(MobileNetwork(*number), c.network) << c.typed;
  }
}

// The signature covers the exact bytes received: one trailing space on the body is enough to make
// it fail. A notification must therefore be checked before its JSON is parsed and written out
// again.
TEST(Notifications, AreSignedWithHmacSha512OfTheRawBody) {
  const std::string body = "The quick brown fox jumps over the lazy dog";
  const std::string expected =
      "b42af09057bac1e2d41708e48a902e09b5ff7f12ab428a4fe86653c73dd248fb"
      "82f948a549f7b791a5b41915ee4d1ec3935357e4e2317250d0372afa2ebeeb3a";
  EXPECT_EQ(NotificationSignature("key", body), expected);
  EXPECT_TRUE(SignatureMatches("key", body, expected));
  std::string upper = expected;
  // toupper is undefined for negative values, hence the cast to unsigned char first. The
  // upper-case copy shows that the hex digits match in either case.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_TRUE(SignatureMatches("key", body, upper));
  EXPECT_FALSE(SignatureMatches("key", body + " ", expected));
  EXPECT_FALSE(SignatureMatches("other", body, expected));
  EXPECT_FALSE(SignatureMatches("", body, NotificationSignature("", body)));
  EXPECT_FALSE(SignatureMatches("key", body, ""));
}

// The amount is taken over unconverted as pesewas, so 4000 stays 4000 (GHS 40.00), and the invoice
// is found through metadata.invoiceId.
TEST(Notifications, AreReadForTheirEventAndTransaction) {
  const auto n = ParseNotification(
      R"({"event":"charge.success","data":{"reference":"lumeno-1","status":"success",)"
      R"("amount":4000,"currency":"GHS","channel":"mobile_money",)"
      R"("metadata":{"invoiceId":"inv-1"}}})");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->event, "charge.success");
  EXPECT_EQ(n->transaction.reference, "lumeno-1");
  EXPECT_EQ(n->transaction.amount_pesewas, 4000);
  EXPECT_EQ(n->transaction.invoice_id, "inv-1");
  // Valid JSON is not enough: an array, an event without data, and data holding only an amount are
  // refused just like broken text.
  for (const char* bad : {"", "{", "[]", R"({"event":"charge.success"})",
                          R"({"event":"charge.success","data":{"amount":1}})"}) {
    EXPECT_FALSE(ParseNotification(bad)) << bad;
  }
}

TEST(GatewayStatuses, MapToOurs) {
  // Several gateway statuses fold into one of ours: a reversed charge counts as Failed, and one
  // still under way stays Pending.
  for (const auto& [theirs, ours] :
       std::vector<std::pair<std::string, std::string>>{{"success", "Success"},
                                                        {"failed", "Failed"},
                                                        {"reversed", "Failed"},
                                                        {"abandoned", "Abandoned"},
                                                        {"ongoing", "Pending"},
                                                        {"pay_offline", "Pending"},
                                                        {"", "Pending"}}) {
    EXPECT_EQ(OurStatus(theirs), ours) << theirs;
  }
  EXPECT_EQ(KeyPreview("pk_test_abcdefghijklmnop"), "pk_test_...mnop");
}

TEST(SecretBox, SealsSoOnlyTheSameKeyOpens) {
  SecretBox::Key key{};
  key[0] = 7;
  const SecretBox box(key);
  const std::string sealed = box.Seal("sk_live_secret");
  EXPECT_EQ(sealed.find("sk_live_secret"), std::string::npos);
  // Because equal secrets seal to different text, sealed values cannot be compared to find out
  // whether a key has changed; they have to be unsealed first.
  EXPECT_NE(box.Seal("sk_live_secret"), sealed) << "a new nonce each time";
  EXPECT_EQ(box.Unseal(sealed), "sk_live_secret");
  SecretBox::Key other_key = key;
  // The second key differs from the first in a single byte, which must be enough to make Unseal
  // fail.
  other_key[1] = 1;
  EXPECT_FALSE(SecretBox(other_key).Unseal(sealed));
  std::string altered = sealed;
  // The replacement differs from whatever stood there: '0' becomes '1' and anything else becomes
  // '0'. The text is thus sure to change, and Unseal must report failure instead of returning
  // wrong plaintext.
  altered[10] = altered[10] == '0' ? '1' : '0';
  EXPECT_FALSE(box.Unseal(altered));
  EXPECT_FALSE(box.Unseal("plain"));
  EXPECT_FALSE(SecretBox::Open("abc", "").ok()) << "a settings key that is not 64 hex digits";
}

}  // namespace
}  // namespace lumeno::payments
