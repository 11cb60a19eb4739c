// The storage contract: every Store implementation must pass these, on SQLite and PostgreSQL.

#include <gtest/gtest.h>

#include "common/crypto.h"
#include "storage/store.h"
#include "support/test_databases.h"

namespace lumeno::storage {
namespace {

using domain::ActivityEntry;
using domain::Company;
using domain::Membership;
using domain::Role;
using domain::User;

// Runs the same checks on whichever Store OpenStore returns for the test database of the engine
// under test. Tests write users, companies, sessions and sign-in codes through the Store interface
// and read them back through it, so no check depends on tables or SQL. Times are small fixed
// values made by At and passed into the calls, which lets expiry, cool-down, ordering and
// stale-write checks run without waiting. A lookup answers a result holding an optional: a missing
// row is a success with an empty optional, not an error, hence the double dereferences.
TimePoint At(int64_t seconds) { return FromMillis(seconds * 1000); }

class StoreContract : public ::testing::TestWithParam<std::string> {
 protected:
  // A fatal failure here keeps the test body from running, so tests may use store_ without
  // checking it.
  void SetUp() override {
    db_ = std::make_unique<testing::TestDatabase>(GetParam());
    LUMENO_REQUIRE_DATABASE(*db_);
    auto opened = OpenStore(db_->url(), 4);
    ASSERT_TRUE(opened.ok()) << opened.status().message();
    store_ = std::move(opened).value();
  }

  // Phones are unique, so each call within a test needs a different number.
  User MakeUser(const std::string& phone) {
    User u{NewUuid(), phone, "Ama Mensah", std::nullopt, At(100), At(100)};
    EXPECT_TRUE(store_->CreateUser(u).ok());
    return u;
  }

  // Leaves one invoice series, one activity entry at 200 and the owner's membership behind. Tests
  // count on these: the updated_at of 200 is what the first UpdateCompany must name, and the entry
  // shows up in every activity list.
  Company MakeCompany(const User& owner, const std::string& name) {
    Company c;
    c.id = NewUuid();
    c.name = name;
    c.created_at = c.updated_at = At(200);
    ActivityEntry a{NewUuid(), c.id, owner.id, "", "CompanyCreated", name, At(200)};
    EXPECT_TRUE(store_->CreateCompany(c, owner.id, {{"SaleInvoice", "INV", 1}}, {}, a).ok());
    return c;
  }

  // Declared before store_, so the store is closed before the test database goes away.
  std::unique_ptr<testing::TestDatabase> db_;
  std::unique_ptr<Store> store_;
};

TEST_P(StoreContract, UsersAreFoundByPhoneAndIdAndPhonesAreUnique) {
  const User u = MakeUser("0241234567");
  auto by_phone = store_->FindUserByPhone("0241234567");
  // Two questions in one: the query succeeded, and it found a row.
  ASSERT_TRUE(by_phone.ok() && by_phone->has_value());
  EXPECT_EQ((*by_phone)->id, u.id);
  EXPECT_EQ((*by_phone)->created_at, At(100));
  auto by_id = store_->FindUserById(u.id);
  ASSERT_TRUE(by_id.ok() && by_id->has_value());
  EXPECT_EQ((*by_id)->phone_number, "0241234567");
  EXPECT_FALSE(store_->FindUserByPhone("0200000000")->has_value());

  // The id is new, so only the phone can clash.
  User twin{NewUuid(), "0241234567", "", std::nullopt, At(1), At(1)};
  EXPECT_EQ(store_->CreateUser(twin).code(), ErrorCode::kConflict);

  ASSERT_TRUE(store_->UpdateUserProfile(u.id, "Ama K. Mensah", "ama@example.com", At(300)).ok());
  auto updated = store_->FindUserById(u.id);
  EXPECT_EQ((*updated)->full_name, "Ama K. Mensah");
  EXPECT_EQ((*updated)->email, "ama@example.com");
  // An update that matches no user is reported rather than passing as a success.
  EXPECT_EQ(store_->UpdateUserProfile("nobody", "x", std::nullopt, At(1)).code(),
            ErrorCode::kNotFound);
}

TEST_P(StoreContract, SignInCodesHonourTheCoolDownAndAreUsedOnce) {
  OtpRecord otp{"0241234567", "hash-1", "sms", At(400), 0, false, At(100), At(100), 1};
  // The second argument is a cutoff: a stored code sent after it blocks the new one. Nothing is
  // stored yet, so this save goes through.
  ASSERT_TRUE(*store_->SaveOtp(otp, At(100)));
  // A second code inside the cool-down is not written.
  OtpRecord again = otp;
  again.code_hash = "hash-2";
  again.last_sent_at = At(130);
  // With a cool-down of 60 seconds the cutoff is 130 - 60 = 70. The first code went out at 100,
  // after the cutoff, so the save answers false, which is a refusal and not an error.
  EXPECT_FALSE(*store_->SaveOtp(again, At(70)));
  EXPECT_EQ((*store_->FindOtp("0241234567"))->code_hash, "hash-1");

  EXPECT_EQ(*store_->AddOtpAttempt("0241234567"), 1);
  EXPECT_EQ(*store_->AddOtpAttempt("0241234567"), 2);
  // Zero means there is no code for this phone, as a counted attempt answers at least 1.
  EXPECT_EQ(*store_->AddOtpAttempt("0200000000"), 0);

  // A wrong hash must not use the code up: the right one still works on the next line, and then
  // only once.
  EXPECT_FALSE(*store_->ConsumeOtp("0241234567", "wrong"));
  EXPECT_TRUE(*store_->ConsumeOtp("0241234567", "hash-1"));
  EXPECT_FALSE(*store_->ConsumeOtp("0241234567", "hash-1"));
  // A used code stays stored and is marked, not deleted.
  EXPECT_TRUE((*store_->FindOtp("0241234567"))->consumed);

  // After the cool-down a new code replaces the old one and resets attempts and use.
  again.last_sent_at = At(200);
  // The cutoff is now 200 - 60 = 140, and the stored code was sent at 100, so it may be replaced.
  ASSERT_TRUE(*store_->SaveOtp(again, At(140)));
  auto found = *store_->FindOtp("0241234567");
  EXPECT_EQ(found->code_hash, "hash-2");
  EXPECT_EQ(found->attempts, 0);
  EXPECT_FALSE(found->consumed);
}

TEST_P(StoreContract, SessionsRotateAndRevoke) {
  const User u = MakeUser("0241234567");
  ASSERT_TRUE(
      store_->CreateSession("s1", u.id, At(100), {"a1", "s1", At(1000)}, {"r1", "s1", At(9000)})
          .ok());
  auto access = *store_->FindAccessToken("a1");
  ASSERT_TRUE(access.has_value());
  EXPECT_EQ(access->user_id, u.id);
  EXPECT_EQ(access->expires_at, At(1000));
  EXPECT_FALSE(access->session_revoked);
  EXPECT_FALSE(store_->FindAccessToken("nope")->has_value());

  // The answer tells whether this call was the one that replaced the token. The second call gets
  // false and leaves the first time, 500, in place, as the lookup below shows.
  EXPECT_TRUE(*store_->MarkRefreshTokenReplaced("r1", At(500)));
  EXPECT_FALSE(*store_->MarkRefreshTokenReplaced("r1", At(501)));
  auto refresh = *store_->FindRefreshToken("r1");
  ASSERT_TRUE(refresh.has_value());
  EXPECT_EQ(refresh->replaced_at, At(500));

  // The last argument is the current time. At 1500 it is past the expiry of a1 and before that of
  // a2, so adding the new pair also clears out the old access token.
  ASSERT_TRUE(
      store_->AddSessionTokens({"a2", "s1", At(2000)}, {"r2", "s1", At(9500)}, At(1500)).ok());
  EXPECT_FALSE(store_->FindAccessToken("a1")->has_value());  // expired at 1000, dropped
  EXPECT_TRUE(store_->FindAccessToken("a2")->has_value());
  EXPECT_FALSE((*store_->FindRefreshToken("r2"))->replaced_at.has_value());

  // Revoking treats the two kinds of token differently: the access token is no longer found, while
  // the refresh token is still found and carries the revoked mark, so a caller can tell it from an
  // unknown one.
  ASSERT_TRUE(store_->RevokeSession("s1", At(1600)).ok());
  EXPECT_FALSE(store_->FindAccessToken("a2")->has_value());
  EXPECT_TRUE((*store_->FindRefreshToken("r2"))->session_revoked);
}

TEST_P(StoreContract, CompaniesKeepEveryFieldAndTheirOwner) {
  const User owner = MakeUser("0241234567");
  Company c = MakeCompany(owner, "Kofi Traders");

  auto found = *store_->FindCompany(c.id);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->name, "Kofi Traders");
  // MakeCompany sets neither the template nor the alert days, so these are the defaults a new
  // company gets.
  EXPECT_EQ(found->invoice_template, "Classic");
  EXPECT_EQ(found->expiry_alert_days, 90);
  EXPECT_FALSE(found->invoice_settings.paper_size.has_value());

  c.phone = "+233 24 000 0000";
  c.tin = "C0001";
  c.logo_file = "logo.png";
  c.tax_scheme = "FlatRate";
  c.is_tax_inclusive = true;
  c.multi_currency_enabled = true;
  c.business_type = "Pharmacy";
  c.pharmacy_license_expiry_date = "2027-01-31";
  c.expiry_alert_days = 30;
  c.invoice_settings.paper_size = "A5";
  // An explicit false must come back as false, while is_landscape, never set, must come back
  // empty; the checks below keep the two apart.
  c.invoice_settings.show_signature = false;
  c.invoice_settings.footer_text = "Thank you";
  c.updated_at = At(300);
  ActivityEntry a{NewUuid(), c.id, owner.id, "", "CompanySettingsUpdated", std::nullopt, At(300)};
  // The second argument is the updated_at the writer last read. It matches the stored 200, so the
  // write goes through and moves the row to 300; the same call repeated still names 200 and is
  // refused.
  ASSERT_TRUE(store_->UpdateCompany(c, At(200), a).ok());
  // A second writer that read the old row is told to read again.
  EXPECT_EQ(store_->UpdateCompany(c, At(200), a).code(), ErrorCode::kConflict);
  found = *store_->FindCompany(c.id);
  EXPECT_EQ(found->phone, "+233 24 000 0000");
  EXPECT_EQ(found->tin, "C0001");
  EXPECT_EQ(found->logo_file, "logo.png");
  EXPECT_EQ(found->tax_scheme, "FlatRate");
  EXPECT_TRUE(found->is_tax_inclusive);
  EXPECT_TRUE(found->multi_currency_enabled);
  EXPECT_EQ(found->business_type, "Pharmacy");
  EXPECT_EQ(found->pharmacy_license_expiry_date, "2027-01-31");
  EXPECT_EQ(found->expiry_alert_days, 30);
  EXPECT_EQ(found->invoice_settings.paper_size, "A5");
  EXPECT_EQ(found->invoice_settings.show_signature, false);
  EXPECT_FALSE(found->invoice_settings.is_landscape.has_value());
  EXPECT_EQ(found->updated_at, At(300));
  EXPECT_EQ(found->created_at, At(200));

  Company ghost = c;
  ghost.id = "no-such-company";
  // A missing company is told apart from a stale read: kNotFound here, kConflict above.
  EXPECT_EQ(store_->UpdateCompany(ghost, At(300), a).code(), ErrorCode::kNotFound);

  auto series = *store_->ListNumberSeries(c.id);
  ASSERT_EQ(series.size(), 1u);
  EXPECT_EQ(series[0].prefix, "INV");
}

TEST_P(StoreContract, MembershipsCarryTheRoleAndCustomKeys) {
  const User owner = MakeUser("0241234567");
  const User clerk = MakeUser("0501234567");
  const Company a = MakeCompany(owner, "Alpha");
  const Company b = MakeCompany(owner, "Beta");

  auto mine = *store_->ListMemberships(owner.id);
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].role, Role::kOwner);
  // An owner's permissions follow from the role itself, as no custom keys were given.
  EXPECT_TRUE(mine[0].permissions().Has(domain::Permission::kDeleteCompany));

  EXPECT_FALSE(store_->FindMembership(clerk.id, a.id)->has_value());
  // One key is real and one is unknown. Creating the role accepts both, and the unknown one is
  // dropped when the permissions are worked out, so Keys below holds only ViewReports.
  domain::CustomRole cashier{NewUuid(), a.id, "Cashier", std::nullopt, {"ViewReports", "NotAKey"},
                             At(250)};
  ASSERT_TRUE(store_->CreateCustomRole(cashier).ok());
  // The company name is left empty here, yet the lookup below answers "Alpha": it comes from the
  // company, not from what the caller passed.
  Membership m{a.id, "", clerk.id, Role::kCustom, cashier.id, std::nullopt, true, At(260)};
  ASSERT_TRUE(store_->AddMember(m).ok());
  EXPECT_EQ(store_->AddMember(m).code(), ErrorCode::kConflict);

  auto found = *store_->FindMembership(clerk.id, a.id);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->company_name, "Alpha");
  EXPECT_EQ(found->permissions().Keys(), std::vector<std::string>{"ViewReports"});
  // Membership holds per company: the clerk joined Alpha, and sharing an owner gives no access to
  // Beta.
  EXPECT_FALSE(store_->FindMembership(clerk.id, b.id)->has_value());
}

TEST_P(StoreContract, AFailedCompanyCreationLeavesNothing) {
  const User owner = MakeUser("0241234567");
  Company c;
  c.id = NewUuid();
  c.name = "Broken";
  c.created_at = c.updated_at = At(200);
  ActivityEntry a{NewUuid(), c.id, owner.id, "", "CompanyCreated", std::nullopt, At(200)};
  // The same series twice breaks the transaction after the company row was written.
  auto status = store_->CreateCompany(c, owner.id,
                                      {{"SaleInvoice", "INV", 1}, {"SaleInvoice", "X", 1}}, {}, a);
  // Only the failure is checked, not its code; what matters is that neither the company nor the
  // owner's membership remains.
  EXPECT_FALSE(status.ok());
  EXPECT_FALSE(store_->FindCompany(c.id)->has_value());
  EXPECT_TRUE(store_->ListMemberships(owner.id)->empty());
}

TEST_P(StoreContract, ActivityIsListedNewestFirstWithTheActorsName) {
  const User owner = MakeUser("0241234567");
  const Company c = MakeCompany(owner, "Alpha");  // CompanyCreated at 200
  ASSERT_TRUE(
      store_->RecordActivity({NewUuid(), c.id, owner.id, "", "LogoUploaded", std::nullopt, At(250)})
          .ok());
  ASSERT_TRUE(
      store_->RecordActivity({NewUuid(), c.id, owner.id, "", "Late", std::nullopt, At(900)}).ok());
  // The arguments after the company are the time window, the limit and the offset. The entry at
  // 900 falls outside 0 to 500, which leaves two.
  auto list = *store_->ListActivity(c.id, At(0), At(500), 100, 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].action, "LogoUploaded");
  // The entry was recorded with an empty actor name, so the name is looked up from the user when
  // listing.
  EXPECT_EQ(list[0].actor_name, "Ama Mensah");
  EXPECT_EQ(list[1].action, "CompanyCreated");
  EXPECT_EQ(list[1].details, "Alpha");
  // A limit of 1 after skipping 1 of the two entries leaves the older one.
  EXPECT_EQ(store_->ListActivity(c.id, At(0), At(500), 1, 1)->size(), 1u);
}

// The team's writes: each with its activity entry in one transaction, refusals writing nothing.
TEST_P(StoreContract, TeamChangesAreAtomicWithTheirActivity) {
  const User owner = MakeUser("0241234567");
  const Company c = MakeCompany(owner, "Alpha");
  // Each entry gets a fresh id and its own time, so the order of the log checked at the end is
  // fixed.
  auto entry = [&](const char* action, int64_t at) {
    return ActivityEntry{NewUuid(), c.id, owner.id, "", action, std::nullopt, At(at)};
  };
  // The user to create if the phone is unknown. The invitation answers the member's user id, which
  // is this one because the number is new.
  const User fresh{NewUuid(), "0551234567", "", std::nullopt, At(300), At(300)};

  // A new number gets a user; inviting again while active is refused and logs nothing.
  auto invited = store_->InviteMember(c.id, "0551234567", fresh, Role::kManager, std::nullopt,
                                      entry("TeamMemberInvited", 300));
  ASSERT_TRUE(invited.ok()) << invited.status().message();
  EXPECT_EQ(*invited, fresh.id);
  EXPECT_EQ(store_
                ->InviteMember(c.id, "0551234567", fresh, Role::kAdmin, std::nullopt,
                               entry("TeamMemberInvited", 301))
                .status()
                .code(),
            ErrorCode::kConflict);

  domain::CustomRole till{NewUuid(), c.id, "Till", std::nullopt, {"UsePOS"}, At(310)};
  ASSERT_TRUE(store_->AddCustomRole(till, entry("CustomRoleCreated", 310)).ok());
  ASSERT_TRUE(
      store_
          ->ChangeMemberRole(c.id, fresh.id, Role::kCustom, till.id, entry("TeamRoleChanged", 320))
          .ok());
  // A role still held by an active member cannot be deleted.
  EXPECT_EQ(store_->DeleteCustomRole(c.id, till.id, entry("CustomRoleDeleted", 330)).code(),
            ErrorCode::kConflict);

  auto team = *store_->ListTeam(c.id);
  ASSERT_EQ(team.size(), 2u);
  EXPECT_EQ(team[0].role, Role::kOwner);
  EXPECT_EQ(team[1].custom_role_name, "Till");
  EXPECT_EQ(team[1].phone_number, "0551234567");

  // Removed: the row stays inactive, the role can go, and an invitation brings the member back.
  ASSERT_TRUE(store_->RemoveMember(c.id, fresh.id, entry("TeamMemberRemoved", 340)).ok());
  // An inactive member counts as not found, both for a second removal and for a change of role.
  EXPECT_EQ(store_->RemoveMember(c.id, fresh.id, entry("TeamMemberRemoved", 341)).code(),
            ErrorCode::kNotFound);
  EXPECT_EQ(store_
                ->ChangeMemberRole(c.id, fresh.id, Role::kAdmin, std::nullopt,
                                   entry("TeamRoleChanged", 342))
                .code(),
            ErrorCode::kNotFound);
  ASSERT_TRUE(store_->DeleteCustomRole(c.id, till.id, entry("CustomRoleDeleted", 350)).ok());
  EXPECT_FALSE(store_->FindCustomRole(c.id, till.id)->has_value());
  // The inactive membership can still be looked up, but it no longer points at the deleted role.
  EXPECT_FALSE((*store_->FindMembership(fresh.id, c.id))->custom_role_id);
  // The user exists by now, and the membership is looked up by the same id afterwards, so the
  // invitation revives the old row.
  ASSERT_TRUE(store_
                  ->InviteMember(c.id, "0551234567", fresh, Role::kSalesperson, std::nullopt,
                                 entry("TeamMemberInvited", 360))
                  .ok());
  EXPECT_TRUE((*store_->FindMembership(fresh.id, c.id))->is_active);

  std::vector<std::string> actions;
  const auto log = store_->ListActivity(c.id, At(0), At(1000), 100, 0);
  ASSERT_TRUE(log.ok());
  for (const auto& a : *log) {
    actions.push_back(a.action);
  }
  // Newest first, from 360 down to the company's creation at 200. The entries offered at 301, 330,
  // 341 and 342 belonged to refused calls and must be missing.
  EXPECT_EQ(actions,
            (std::vector<std::string>{"TeamMemberInvited", "CustomRoleDeleted", "TeamMemberRemoved",
                                      "TeamRoleChanged", "CustomRoleCreated", "TeamMemberInvited",
                                      "CompanyCreated"}));
  EXPECT_EQ(*store_->CountActivity(c.id, At(0), At(1000)), 7);
  // Counts the entries at 300, 310, 320 and 340. The start of the window is included, and the
  // refused removal at 341 was never written.
  EXPECT_EQ(*store_->CountActivity(c.id, At(300), At(341)), 4);
}

TEST_P(StoreContract, OpeningTwiceAppliesMigrationsOnce) {
  // SetUp has already opened and migrated this database, so this second open finds the migrations
  // applied and must still succeed.
  auto again = OpenStore(db_->url(), 1);
  ASSERT_TRUE(again.ok()) << again.status().message();
  const User u = MakeUser("0241234567");
  // Written through the first store and read through the second, which shows that both work on the
  // same data.
  EXPECT_TRUE((*again)->FindUserById(u.id)->has_value());
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreContract, ::testing::Values("sqlite", "postgres"),
                         [](const auto& p) { return p.param; });

}  // namespace
}  // namespace lumeno::storage
