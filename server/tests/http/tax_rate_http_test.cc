// Tax rates against the real server: the rates a new company starts with, the calls that manage
// them, their checks, and who may do what.

#include <map>

#include "domain/records.h"
#include "http/http_fixture.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// The client's rule: the active row with the latest effectiveFrom of each type.
std::map<std::string, double> RatesInForce(const json& rows) {
  // Best date seen so far per type. Dates are compared as text, which gives calendar order because
  // they are year-month-day with leading zeros. effectiveTo and today's date play no part, so an
  // active row dated in the future wins.
  std::map<std::string, std::string> latest;
  std::map<std::string, double> out;
  for (const auto& r : rows) {
    if (!r["isActive"].get<bool>()) continue;
    const std::string type = r["taxType"];
    const std::string from = r["effectiveFrom"];
    // The comparison is strict, so of two active rows with the same type and date the one listed
    // first is kept. With CovidLevy rows from 2026-01-01 (0) and 2021-05-01 (1), the later date
    // wins in either order and the result is 0.
    if (latest.count(type) == 0 || from > latest[type]) {
      latest[type] = from;
      out[type] = r["rate"].get<double>();
    }
  }
  return out;
}

// A form the server accepts as it stands. effectiveTo is left out, which means an open end; tests
// add, replace or erase single keys to reach the case they want.
json Form(const std::string& name, const std::string& type, double rate, const std::string& from) {
  return {{"name", name},
          {"taxType", type},
          {"rate", rate},
          {"effectiveFrom", from},
          {"isActive", true}};
}

// Each test starts with a fresh sign-in and a new company, so row counts below build on the five
// rates that company is given.
class TaxRates : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    // A skip in the base SetUp returns from that function alone. Without this check the lines
    // below would go on to use a server for a test that is not to run.
    if (IsSkipped()) return;
    owner_ = server().SignIn("0241234567");
    company_ = server().CreateCompany(owner_, "Kofi Traders");
  }
  // Sends the request as the owner, in the owner's company. Tests that need another user, another
  // company or missing credentials go through server().Call instead.
  HttpAnswer Call(const std::string& method, const std::string& path, const json& body = nullptr) {
    return server().Call(method, path, body, owner_.access_token, company_);
  }

  ServerProcess::Session owner_;
  std::string company_;
};

TEST_P(TaxRates, ANewCompanyStartsWithTodaysGhanaianRates) {
  auto list = Call("GET", "/tax-rates?isActive=true");
  ASSERT_EQ(list.status, 200) << list.body;
  // Five rows for four types: the ended CovidLevy row is still active and is listed beside its
  // successor. RatesInForce then picks the later one, so the levy comes out as 0 and not 1.
  ASSERT_EQ(list.data().size(), 5u) << list.body;
  EXPECT_EQ(RatesInForce(list.data()),
            (std::map<std::string, double>{
                {"VAT", 15}, {"NHIL", 2.5}, {"GETFund", 2.5}, {"CovidLevy", 0}}));

  // The COVID-19 levy keeps its history: 1 % until the end of 2025.
  auto covid = Call("GET", "/tax-rates?taxType=CovidLevy");
  ASSERT_EQ(covid.data().size(), 2u);
  // The later effectiveFrom comes first in the list, which is why index 0 is the open-ended row.
  EXPECT_EQ(covid.data()[0]["effectiveFrom"], "2026-01-01");
  EXPECT_EQ(covid.data()[0]["rate"], 0);
  EXPECT_TRUE(covid.data()[0]["effectiveTo"].is_null());
  EXPECT_EQ(covid.data()[1]["rate"], 1);
  EXPECT_EQ(covid.data()[1]["effectiveTo"], "2025-12-31");
  EXPECT_EQ(covid.data()[1]["effectiveFrom"], "2021-05-01");

  // Another company's rates are its own.
  const auto other = server().SignIn("0501234567");
  const std::string b = server().CreateCompany(other, "Beta");
  auto theirs = server().Call("GET", "/tax-rates", nullptr, other.access_token, b);
  ASSERT_EQ(theirs.data().size(), 5u);
  // This list has no isActive filter and still holds five rows, so a new company starts without
  // inactive ones. No id may be shared, or a change in one company could reach the other.
  for (const auto& r : theirs.data()) {
    for (const auto& mine : list.data()) EXPECT_NE(r["id"], mine["id"]);
  }
}

TEST_P(TaxRates, RatesAreCreatedReadChangedAndDeactivated) {
  // The blanks around the name are there to show that it is trimmed before it is stored.
  auto created = Call("POST", "/tax-rates", Form(" Reduced VAT ", "VAT", 12.5, "2027-01-01"));
  ASSERT_EQ(created.status, 201) << created.body;
  const std::string id = created.data()["id"];
  EXPECT_EQ(created.data()["name"], "Reduced VAT");
  EXPECT_EQ(created.data()["rate"], 12.5);
  EXPECT_TRUE(created.data()["effectiveTo"].is_null());
  EXPECT_EQ(created.data()["createdAt"], created.data()["updatedAt"]);

  // A later VAT row is in force for the client, even with a date in the future.
  EXPECT_EQ(RatesInForce(Call("GET", "/tax-rates").data())["VAT"], 12.5);

  // 0.07 has two decimals, but 0.07 * 100 is 7.000000000000001 in doubles. A decimal check that
  // wants an exact whole number of hundredths would refuse this rate.
  json change = Form("Reduced VAT", "VAT", 0.07, "2027-01-01");
  change["effectiveTo"] = "2027-12-31";
  auto updated = Call("PUT", "/tax-rates/" + id, change);
  ASSERT_EQ(updated.status, 200) << updated.body;
  EXPECT_EQ(updated.data()["rate"], 0.07);
  EXPECT_EQ(updated.data()["effectiveTo"], "2027-12-31");

  // The form leaves out an emptied end date: it is cleared. isActive left out stays as it is.
  change.erase("effectiveTo");
  change.erase("isActive");
  change["rate"] = 13;
  auto cleared = Call("PUT", "/tax-rates/" + id, change);
  ASSERT_EQ(cleared.status, 200) << cleared.body;
  EXPECT_TRUE(cleared.data()["effectiveTo"].is_null());
  EXPECT_EQ(cleared.data()["isActive"], true);
  EXPECT_EQ(Call("GET", "/tax-rates/" + id).data(), cleared.data());

  // DELETE keeps the row and switches isActive off, so it can still be found with isActive=false.
  auto deactivated = Call("DELETE", "/tax-rates/" + id);
  ASSERT_EQ(deactivated.status, 200) << deactivated.body;
  EXPECT_EQ(deactivated.data()["isActive"], false);
  EXPECT_EQ(Call("GET", "/tax-rates?isActive=true&taxType=VAT").data().size(), 1u);
  EXPECT_EQ(Call("GET", "/tax-rates?isActive=false").data().size(), 1u);
  // An empty isActive counts as no filter: the five starting rows plus the deactivated one make
  // six.
  EXPECT_EQ(Call("GET", "/tax-rates?isActive=").data().size(), 6u);
  // The deactivated row has the later date, yet RatesInForce skips it, and the starting VAT rate
  // of 15 is back in force.
  EXPECT_EQ(RatesInForce(Call("GET", "/tax-rates").data())["VAT"], 15);

  // The log is read straight from the store, with a time range wide enough to take in the whole
  // test. Entries come newest first. The starting rates leave no entries of their own; they fall
  // under CompanyCreated.
  auto activity =
      OpenSameStore()->ListActivity(company_, FromMillis(0), FromMillis(INT64_MAX / 2), 10, 0);
  ASSERT_TRUE(activity.ok());
  std::vector<std::string> actions;
  for (const auto& a : *activity) actions.push_back(a.action);
  EXPECT_EQ(actions,
            (std::vector<std::string>{"TaxRateDeactivated", "TaxRateUpdated", "TaxRateUpdated",
                                      "TaxRateCreated", "CompanyCreated"}));
  EXPECT_EQ((*activity)[0].details, "Reduced VAT");
}

TEST_P(TaxRates, WrongValuesAreRefusedAndChangeNothing) {
  // Kept as a snapshot: the PUTs below aim at this row, and the end of the test compares it again.
  auto vat = Call("GET", "/tax-rates?taxType=VAT").data()[0];
  const std::string id = vat["id"];
  const json good = Form("VAT", "VAT", 15, "2023-01-01");
  // One wrong value per case, put into an otherwise valid form, so the message can come from that
  // key alone. nullptr sends a JSON null, not a missing key. 2.125 is exact in binary, so its
  // refusal owes nothing to rounding; 2023-02-30 has the right shape but is no calendar day.
  struct Case {
    const char* key;
    json value;
    std::string message;
  } bad[] = {
      {"rate", -1, "Rate must be a valid positive number"},
      {"rate", "15", "Rate must be a valid positive number"},
      {"rate", nullptr, "Rate must be a valid positive number"},
      {"rate", 2.125, "Rate can have at most two decimal places"},
      {"rate", 1e300, "Rate must be at most 1000"},
      {"name", "   ", "Name is required"},
      {"name", nullptr, "name is required"},
      {"taxType", "Excise", "taxType must be one of VAT, NHIL, GETFund, CovidLevy, WHT"},
      {"effectiveFrom", "2023-02-30", "effectiveFrom must be a date (YYYY-MM-DD)"},
      {"effectiveFrom", "01/01/2023", "effectiveFrom must be a date (YYYY-MM-DD)"},
      {"effectiveTo", "2024-1-1", "effectiveTo must be a date (YYYY-MM-DD)"},
      {"effectiveTo", "2022-12-31", "Effective To cannot be before Effective From"},
      {"isActive", "yes", "isActive must be true or false"},
  };
  // Thirteen cases through both calls make 26 refusals: creating and changing must apply the same
  // checks with the same messages.
  for (const auto& c : bad) {
    json body = good;
    body[c.key] = c.value;
    for (const char* method : {"POST", "PUT"}) {
      // method is a char pointer, so it is compared through std::string; a plain == would compare
      // addresses.
      auto a =
          Call(method, method == std::string("POST") ? "/tax-rates" : "/tax-rates/" + id, body);
      EXPECT_EQ(a.status, 400) << method << " " << body;
      EXPECT_EQ(a.error_code(), "VALIDATION_ERROR") << method << " " << body;
      EXPECT_EQ(a.json["errors"][0]["message"], c.message) << method << " " << body;
    }
  }
  // An end date on the start date is a one-day rate.
  json one_day = good;
  one_day["effectiveTo"] = "2023-01-01";
  EXPECT_EQ(Call("POST", "/tax-rates", one_day).status, 201);

  // The filters are strict too: type names are case-sensitive, and 1 does not stand for true.
  for (const char* query : {"?taxType=vat", "?isActive=1"}) {
    EXPECT_EQ(Call("GET", std::string("/tax-rates") + query).status, 400) << query;
  }
  EXPECT_EQ(Call("GET", "/tax-rates/" + id).data(), vat);
  // Five starting rows plus the one-day rate: the refused POSTs stored nothing.
  EXPECT_EQ(Call("GET", "/tax-rates").data().size(), 6u);
}

TEST_P(TaxRates, MembersReadOnlyManagersChangeAndOtherCompaniesSeeNothing) {
  const auto bob = server().SignIn("0501234567");
  // The id is real but belongs to Kofi Traders. Asked for within Beta it gives 404, the same
  // answer as an id that does not exist.
  const std::string id = Call("GET", "/tax-rates").data()[0]["id"];
  const std::string beta = server().CreateCompany(bob, "Beta");
  const json form = Form("VAT", "VAT", 15, "2023-01-01");

  // Bob is no member of Kofi Traders; his own company does not hold the rate.
  EXPECT_EQ(server().Call("GET", "/tax-rates", nullptr, bob.access_token, company_).status, 403);
  auto foreign = server().Call("GET", "/tax-rates/" + id, nullptr, bob.access_token, beta);
  EXPECT_EQ(foreign.status, 404);
  EXPECT_EQ(foreign.error_code(), "NOT_FOUND");
  EXPECT_EQ(server().Call("PUT", "/tax-rates/" + id, form, bob.access_token, beta).status, 404);
  EXPECT_EQ(server().Call("DELETE", "/tax-rates/" + id, nullptr, bob.access_token, beta).status,
            404);
  // A missing token gives 401, while a good token without a company gives 400.
  EXPECT_EQ(server().Call("GET", "/tax-rates", nullptr, "", company_).status, 401);
  EXPECT_EQ(server().Call("GET", "/tax-rates", nullptr, owner_.access_token, "").status, 400);

  // As a Salesperson he reads the rates (his first synchronisation needs them) but cannot
  // change them.
  domain::Membership m{company_,     "",           bob.user_id, domain::Role::kSalesperson,
                       std::nullopt, std::nullopt, true,        FromMillis(1)};
  // The membership is written directly to the store, and Bob's existing token works with it at
  // once, without a new sign-in.
  ASSERT_TRUE(OpenSameStore()->AddMember(m).ok());
  EXPECT_EQ(server().Call("GET", "/tax-rates", nullptr, bob.access_token, company_).status, 200);
  EXPECT_EQ(server().Call("GET", "/tax-rates/" + id, nullptr, bob.access_token, company_).status,
            200);
  // The form is valid, so the 403 comes from his role and not from a failed check.
  for (const auto& [method, path] : {std::pair<std::string, std::string>{"POST", "/tax-rates"},
                                     {"PUT", "/tax-rates/" + id},
                                     {"DELETE", "/tax-rates/" + id}}) {
    auto a = server().Call(method, path, form, bob.access_token, company_);
    EXPECT_EQ(a.status, 403) << method;
    EXPECT_EQ(a.error_code(), "FORBIDDEN") << method;
  }
  EXPECT_EQ(Call("GET", "/tax-rates?isActive=true").data().size(), 5u);
  EXPECT_EQ(Call("GET", "/tax-rates/no-such-rate").status, 404);
}

// TEST_P bodies run only for the parameters their suite is instantiated with, so a new fixture
// needs a line like this too.
LUMENO_ON_BOTH_ENGINES(TaxRates);

}  // namespace
}  // namespace lumeno::testing
