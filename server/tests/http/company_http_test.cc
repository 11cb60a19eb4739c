// Companies, tenancy and permissions against the real server.

#include "domain/records.h"
#include "http/http_fixture.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// Starts with the eight-byte PNG signature and pads with 'x' to exactly size bytes, so the result
// is no decodable picture. It passes as one because the uploads below are judged by how their
// content begins. A size under 8 would cut the signature short.
std::string Png(std::size_t size) {
  std::string bytes("\x89PNG\r\n\x1a\n", 8);
  bytes.resize(size, 'x');
  return bytes;
}

// Builds a multipart form with a single part by hand and posts it to a path below /api/v1. The
// file name and part type stay picture.png and image/png whatever the bytes are, so when the
// service tells PNG, JPEG and SVG apart it can only be going by the content. The field name is a
// parameter so that a wrong one can be sent too.
HttpAnswer Upload(const ServerProcess& s, const std::string& path, const std::string& token,
                  const std::string& company, const std::string& field, const std::string& bytes) {
  // The boundary must not occur inside the uploaded bytes, or the part would end early. The
  // fillers used here, runs of 'x' and 'j' and a short SVG, do not contain it.
  const std::string boundary = "----lumeno-test-boundary";
  // In the body each delimiter is the boundary with two dashes in front, and the closing one has
  // two more behind. The blank line ends the part's headers; without it the bytes would be read as
  // headers.
  std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field +
                     "\"; filename=\"picture.png\"\r\nContent-Type: image/png\r\n\r\n" + bytes +
                     "\r\n--" + boundary + "--\r\n";
  return SendHttp(s.port(), "POST", "/api/v1" + path,
                  {{"Authorization", "Bearer " + token},
                   {"X-Company-Id", company},
                   {"Content-Type", "multipart/form-data; boundary=" + boundary}},
                  body);
}

// The tests sign in their own users and create their own companies. The token says who is asking,
// and the company id, passed as the last argument of Call, says which company "current" means.
class Companies : public HttpTest {};

// Posts to /companies directly, because the creation answer is itself under test, then looks for
// the same company in its settings, its numbering, the renewed sign-in and the activity log.
TEST_P(Companies, TheCreatorOwnsTheCompanyAndReadsItBack) {
  const auto owner = server().SignIn("0241234567");
  // No company id goes with this request, as the user has none yet.
  auto created =
      server().Call("POST", "/companies", {{"name", "Kofi Traders"}}, owner.access_token);
  ASSERT_EQ(created.status, 201) << created.body;
  EXPECT_EQ(created.data()["role"], "Owner");
  EXPECT_EQ(created.data()["name"], "Kofi Traders");
  const std::string id = created.data()["id"];

  auto current = server().Call("GET", "/companies/current", nullptr, owner.access_token, id);
  ASSERT_EQ(current.status, 200) << current.body;
  EXPECT_EQ(current.data()["name"], "Kofi Traders");
  // Only a name was sent, so this value and the ones after it are the service's defaults for a new
  // company.
  EXPECT_EQ(current.data()["invoiceTemplate"], "Classic");
  EXPECT_EQ(current.data()["taxScheme"], "Standard");
  EXPECT_EQ(current.data()["expiryAlertDays"], 90);
  EXPECT_TRUE(current.data()["logoUrl"].is_null());

  auto numbering =
      server().Call("GET", "/companies/current/numbering", nullptr, owner.access_token, id);
  // The whole object is compared, so a missing or an extra key fails as well as a wrong value. A
  // next number of 1 means nothing has been issued yet.
  EXPECT_EQ(numbering.data(), json({{"invoicePrefix", "INV"},
                                    {"invoiceNextNum", 1},
                                    {"estimatePrefix", "EST"},
                                    {"estimateNextNum", 1},
                                    {"creditNotePrefix", "CN"},
                                    {"creditNoteNextNum", 1},
                                    {"purchaseBillPrefix", "PB"},
                                    {"purchaseBillNextNum", 1},
                                    {"debitNotePrefix", "DN"},
                                    {"debitNoteNextNum", 1}}));

  // The next sign-in lists the membership.
  auto renewed = server().Call("POST", "/auth/refresh", {{"refreshToken", owner.refresh_token}});
  EXPECT_EQ(renewed.data()["companies"],
            json::array({{{"id", id}, {"name", "Kofi Traders"}, {"role", "Owner"}}}));

  auto activity =
      OpenSameStore()->ListActivity(id, FromMillis(0), FromMillis(INT64_MAX / 2), 10, 0);
  ASSERT_TRUE(activity.ok());
  // The time range is wide enough to shut out no entry by its date, so a size of 1 shows that the
  // creation was logged once and nothing else was.
  ASSERT_EQ(activity->size(), 1u);
  EXPECT_EQ((*activity)[0].action, "CompanyCreated");
  EXPECT_EQ((*activity)[0].user_id, owner.user_id);

  // The name is three characters as sent but a single letter without its blanks, and it is
  // refused.
  EXPECT_EQ(server().Call("POST", "/companies", {{"name", " K "}}, owner.access_token).status, 400);
}

// One PUT route serves two screens, and the presence of "name" tells them apart. With a name the
// body replaces the whole profile and absent fields are cleared; without one the profile fields
// are left as they were.
TEST_P(Companies, SettingsAreSavedCheckedAndCleared) {
  const auto owner = server().SignIn("0241234567");
  const std::string id = server().CreateCompany(owner, "Kofi Traders");
  // The name has blanks around it to show that they are trimmed, and 30 alert days differ from the
  // default of 90, so a value that was not saved would be noticed.
  json form = {{"name", " Kofi Traders Ltd "},
               {"phone", "+233 24 000 0000"},
               {"email", "info@kofi.example"},
               {"city", "Accra"},
               {"tin", "C0012345678"},
               {"isTaxInclusive", true},
               {"taxScheme", "FlatRate"},
               {"invoiceTemplate", "Classic"},
               {"transactionSmsEnabled", true},
               {"smsRemindersEnabled", false},
               {"multiCurrencyEnabled", true},
               {"businessType", "Pharmacy"},
               {"pharmacyLicenseExpiryDate", "2027-06-30"},
               {"expiryAlertDays", 30}};
  auto saved = server().Call("PUT", "/companies/current", form, owner.access_token, id);
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(saved.data()["name"], "Kofi Traders Ltd");
  EXPECT_EQ(saved.data()["tin"], "C0012345678");
  EXPECT_EQ(saved.data()["businessType"], "Pharmacy");
  EXPECT_EQ(saved.data()["expiryAlertDays"], 30);

  // The template screen sends no name: the profile stays.
  auto templ =
      server().Call("PUT", "/companies/current",
                    {{"isTaxInclusive", true},
                     {"taxScheme", "FlatRate"},
                     {"invoiceTemplate", "Modern"},
                     {"invoiceSettings", {{"paperSize", "A5"}, {"accentColor", "#112233"}}}},
                    owner.access_token, id);
  ASSERT_EQ(templ.status, 200) << templ.body;
  // The phone was not in the template request; it is still the one saved by the form before.
  EXPECT_EQ(templ.data()["phone"], "+233 24 000 0000");
  EXPECT_EQ(templ.data()["invoiceTemplate"], "Modern");
  EXPECT_EQ(templ.data()["invoiceSettings"],
            json({{"paperSize", "A5"}, {"accentColor", "#112233"}}));

  // The settings form leaves out what the user emptied: it is cleared.
  form.erase("phone");
  auto cleared = server().Call("PUT", "/companies/current", form, owner.access_token, id);
  EXPECT_TRUE(cleared.data()["phone"].is_null());
  // The form carries its own invoiceTemplate, so saving it again puts Classic back over the Modern
  // chosen in between.
  EXPECT_EQ(cleared.data()["invoiceTemplate"], "Classic");

  // Wrong values and types are refused and change nothing.
  struct Case {
    // Each body breaks one rule. Some are near misses: 0 lies just below the range of 1 to 365,
    // "90" is a number sent as text, and 2027-02-30 has the right shape but names no real day.
    json body;
    std::string message;
  } bad[] = {
      {{{"name", "  "}}, "Company name is required."},
      {{{"isTaxInclusive", "yes"}}, "isTaxInclusive must be true or false"},
      {{{"taxScheme", "Flat"}}, "taxScheme must be Standard or FlatRate"},
      {{{"expiryAlertDays", 0}}, "expiryAlertDays must be from 1 to 365"},
      {{{"expiryAlertDays", "90"}}, "expiryAlertDays must be a whole number"},
      {{{"email", "not-an-address"}}, "Enter a valid email address"},
      {{{"pharmacyLicenseExpiryDate", "2027-02-30"}},
       "pharmacyLicenseExpiryDate must be a date (YYYY-MM-DD)"},
      {{{"invoiceSettings", {{"accentColor", "red"}}}}, "Colours must be written #RRGGBB"},
      {{{"invoiceSettings", "A4"}}, "invoiceSettings must be an object"},
  };
  for (const auto& c : bad) {
    auto a = server().Call("PUT", "/companies/current", c.body, owner.access_token, id);
    EXPECT_EQ(a.status, 400) << c.body;
    EXPECT_EQ(a.error_code(), "VALIDATION_ERROR") << c.body;
    EXPECT_EQ(a.json["errors"][0]["message"], c.message) << c.body;
  }
  auto after = server().Call("GET", "/companies/current", nullptr, owner.access_token, id);
  // Compares everything with the answer to the last accepted save, so a refused request that had
  // stored even one field would show here.
  EXPECT_EQ(after.data(), cleared.data());
}

// Two owners with a company each. Refusals are checked first for a bad token, a missing company
// and a company the user does not belong to, then for a member whose role is too low.
TEST_P(Companies, OtherCompaniesAndMissingRightsAreRefused) {
  const auto alice = server().SignIn("0241234567");
  const auto bob = server().SignIn("0501234567");
  const std::string a = server().CreateCompany(alice, "Alpha");
  const std::string b = server().CreateCompany(bob, "Beta");

  // A company that does not exist gets the same 403 as one belonging to somebody else, so the
  // answer does not reveal which ids are taken.
  struct Case {
    std::string token;
    std::string company;
    int status;
    std::string code;
  } cases[] = {
      {"", a, 401, "UNAUTHORIZED"},
      {"not-a-token", a, 401, "UNAUTHORIZED"},
      {bob.access_token, "", 400, "COMPANY_REQUIRED"},
      {bob.access_token, a, 403, "FORBIDDEN"},
      {bob.access_token, "no-such-company", 403, "FORBIDDEN"},
  };
  for (const auto& c : cases) {
    for (const char* method : {"GET", "PUT"}) {
      // The PUT carries a valid name, so its refusal cannot come from validation. The method is a
      // C string and is compared as a std::string, since == on the pointers would compare
      // addresses.
      auto answer = server().Call(method, "/companies/current",
                                  method == std::string("PUT") ? json{{"name", "Taken"}} : nullptr,
                                  c.token, c.company);
      EXPECT_EQ(answer.status, c.status) << method << " " << c.company;
      EXPECT_EQ(answer.error_code(), c.code) << method << " " << c.company;
    }
  }
  // Bob's token works for his own company, which shows that the refusals above were about the
  // company and not the token.
  EXPECT_EQ(server().Call("GET", "/companies/current", nullptr, bob.access_token, b).status, 200);

  // Bob joins Alpha as a Salesperson: he may read it, not change it.
  auto store = OpenSameStore();
  // The membership is written straight to the store. Bob goes on using the token he got before
  // joining, and it now opens Alpha, so membership is not fixed at sign-in.
  domain::Membership m{
      a,    "",           bob.user_id, domain::Role::kSalesperson, std::nullopt, std::nullopt,
      true, FromMillis(1)};
  ASSERT_TRUE(store->AddMember(m).ok());
  EXPECT_EQ(server().Call("GET", "/companies/current", nullptr, bob.access_token, a).status, 200);
  auto put = server().Call("PUT", "/companies/current", {{"name", "Taken"}}, bob.access_token, a);
  EXPECT_EQ(put.status, 403);
  EXPECT_EQ(put.error_code(), "FORBIDDEN");
  // The picture is a valid one, so the 403 is about the role and not the content.
  EXPECT_EQ(
      Upload(server(), "/companies/current/logo", bob.access_token, a, "file", Png(100)).status,
      403);
  EXPECT_EQ(
      server().Call("DELETE", "/companies/current/signature", nullptr, bob.access_token, a).status,
      403);
  // Read from the store itself: none of the PUTs that sent "Taken" reached the record.
  EXPECT_EQ((*store->FindCompany(a))->name, "Alpha");
}

TEST_P(Companies, ImagesAreCheckedByContentStoredAndServed) {
  const auto owner = server().SignIn("0241234567");
  const std::string id = server().CreateCompany(owner, "Alpha");

  auto logo =
      Upload(server(), "/companies/current/logo", owner.access_token, id, "file", Png(5000));
  ASSERT_EQ(logo.status, 200) << logo.body;
  const std::string url = logo.data()["logoUrl"];
  const std::string prefix = "http://127.0.0.1:" + std::to_string(server().port());
  // rfind with position 0 matches only at the start, so this is a prefix test. The address must be
  // absolute and lead to this server.
  ASSERT_EQ(url.rfind(prefix + "/api/v1/files/", 0), 0u) << url;
  // The prefix is cut off because SendHttp takes the path alone. No token is sent: the file is
  // served to whoever has its address.
  auto served = SendHttp(server().port(), "GET", url.substr(prefix.size()));
  EXPECT_EQ(served.status, 200);
  EXPECT_EQ(served.headers["content-type"], "image/png");
  EXPECT_EQ(served.body, Png(5000));

  // Upload still labels these bytes picture.png and image/png, so the .jpg in the returned address
  // must come from the leading JPEG bytes.
  const std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(100, 'j');
  auto sig = Upload(server(), "/companies/current/signature", owner.access_token, id, "file", jpeg);
  ASSERT_EQ(sig.status, 200) << sig.body;
  EXPECT_NE(sig.data()["signatureUrl"].get<std::string>().find(".jpg"), std::string::npos);

  // The SVG is refused although it is labelled image/png. The good PNG fails only because it is in
  // the wrong field. 2097153 bytes is 2 x 1024 x 1024 + 1, one byte more than 2 MiB.
  struct Case {
    std::string field;
    std::string bytes;
    int status;
    std::string code;
  } bad[] = {
      {"file", "<svg xmlns='http://www.w3.org/2000/svg'/>", 415, "UNSUPPORTED_MEDIA_TYPE"},
      {"file", "", 400, "VALIDATION_ERROR"},
      {"picture", Png(100), 400, "VALIDATION_ERROR"},
      {"file", Png(2097153), 413, "PAYLOAD_TOO_LARGE"},
  };
  for (const auto& c : bad) {
    auto a = Upload(server(), "/companies/current/logo", owner.access_token, id, c.field, c.bytes);
    EXPECT_EQ(a.status, c.status) << c.bytes.size();
    EXPECT_EQ(a.error_code(), c.code) << c.bytes.size();
  }
  // A body far over the limit is refused before it is read.
  auto huge = Upload(server(), "/companies/current/logo", owner.access_token, id, "file",
                     Png(3 * 1024 * 1024));
  EXPECT_EQ(huge.status, 413);
  auto after = server().Call("GET", "/companies/current", nullptr, owner.access_token, id);
  // The first logo is still in place after five refused uploads.
  EXPECT_EQ(after.data()["logoUrl"], url);

  auto removed =
      server().Call("DELETE", "/companies/current/signature", nullptr, owner.access_token, id);
  ASSERT_EQ(removed.status, 200);
  EXPECT_TRUE(removed.data()["signatureUrl"].is_null());
  // Stepping up out of the files route with ".." is answered as not found.
  EXPECT_EQ(SendHttp(server().port(), "GET", "/api/v1/files/../lumeno.db").status, 404);
}

// TEST_P only defines the tests; without this instantiation none of them would run. Each runs once
// for each engine.
LUMENO_ON_BOTH_ENGINES(Companies);

}  // namespace
}  // namespace lumeno::testing
