// The team against the real server: invitations by phone number, role changes and removal with
// the rules the service holds whatever the client shows, custom roles, the activity log, and
// every company route of the route table called by every role.

#include <map>
#include <set>

#include "domain/permissions.h"
#include "http/http_fixture.h"
#include "http/route_permissions.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// Both texts come with status 403 and code FORBIDDEN, so the message alone tells the two refusals
// apart: kNoPermission for a member whose role lacks the route's key, kNoAccess for someone who is
// not an active member of the company.
constexpr char kNoPermission[] = "You do not have permission to perform this action";
constexpr char kNoAccess[] = "You do not have access to this company";

// Each test starts with a signed-in owner and a company created for it, so the team holds one
// person and the activity log one entry before the body runs. As() and Owner() send that company's
// id with every call; tests that need another company or none use server().Call directly.
class Team : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    // A skip in the base SetUp only returns from that function. Without this check the sign-in
    // below would still run for a skipped test.
    if (IsSkipped()) return;
    owner_ = server().SignIn("0241234567");
    company_ = server().CreateCompany(owner_, "Kofi Traders");
  }
  HttpAnswer As(const ServerProcess::Session& who, const std::string& method,
                const std::string& path, const json& body = nullptr) {
    return server().Call(method, path, body, who.access_token, company_);
  }
  HttpAnswer Owner(const std::string& method, const std::string& path, const json& body = nullptr) {
    return As(owner_, method, path, body);
  }
  // Invites `phone` as the owner and signs that person in.
  ServerProcess::Session Join(const std::string& phone, const json& role) {
    // The caller's role object is copied and completed with the number, so it may carry just
    // "role" or also "customRoleId". The invitation goes out before the sign-in, so the person is
    // already on the team when the session is made. The check is an EXPECT because an ASSERT
    // returns without a value, which a function returning a Session cannot do.
    json body = role;
    body["phoneNumber"] = phone;
    auto invited = Owner("POST", "/team/invite", body);
    EXPECT_EQ(invited.status, 201) << invited.body;
    return server().SignIn(phone);
  }
  std::string NewRole(const std::string& name, const std::vector<std::string>& keys) {
    auto made = Owner("POST", "/custom-roles", {{"name", name}, {"permissions", keys}});
    EXPECT_EQ(made.status, 201) << made.body;
    // A data object without an id gives an empty string here; the failed EXPECT above is what
    // marks the test in that case.
    return made.data().value("id", "");
  }
  // Finds a row by user id in the owner's view of the team, which lists removed members too. A
  // user not in the list gives JSON null; reading a key of that null gives null again, so a
  // comparison with a role name fails instead of throwing.
  json Member(const std::string& user_id) {
    const auto team = Owner("GET", "/team");
    for (const auto& m : team.data()) {
      if (m["userId"] == user_id) return m;
    }
    return nullptr;
  }
  // The whole log, newest first.
  json Log() {
    // The period is wide enough for entries made at any current date, and 100 is the largest page
    // size the service accepts, so this holds the whole log only while a test makes at most 100
    // entries.
    auto log = Owner("GET", "/team/audit-log?fromDate=2000-01-01&toDate=2999-12-31&pageSize=100");
    EXPECT_EQ(log.status, 200) << log.body;
    return log.data();
  }

  ServerProcess::Session owner_;
  std::string company_;
};

// An answer without a "success" field counts as true and therefore fails. Pass an empty message to
// leave the text unchecked; a given message is compared with the first error, when the answer
// lists errors.
void ExpectRefused(const HttpAnswer& a, int status, const std::string& code,
                   const std::string& message) {
  EXPECT_EQ(a.status, status) << a.body;
  EXPECT_FALSE(a.json.value("success", true)) << a.body;
  EXPECT_EQ(a.error_code(), code) << a.body;
  if (!message.empty() && a.json.contains("errors") && !a.json["errors"].empty()) {
    EXPECT_EQ(a.json["errors"][0].value("message", ""), message);
  }
}

TEST_P(Team, AnInvitedPersonSignsInAndFindsTheCompanyWithTheRole) {
  auto ama = Join("0551234567", {{"role", "Manager"}});

  // The companies are read from the renewed session, because the answer to /auth/refresh carries
  // the list with the role held in each.
  auto renewed = server().Call("POST", "/auth/refresh", {{"refreshToken", ama.refresh_token}});
  ASSERT_EQ(renewed.status, 200) << renewed.body;
  const auto& companies = renewed.data()["companies"];
  ASSERT_EQ(companies.size(), 1u) << renewed.body;
  EXPECT_EQ(companies[0]["id"], company_);
  EXPECT_EQ(companies[0]["role"], "Manager");

  auto keys = As(ama, "GET", "/team/my-permissions");
  ASSERT_EQ(keys.status, 200) << keys.body;
  // This is the number of keys the built-in Manager role grants. Adding a key to that role or
  // taking one away means changing this number too.
  EXPECT_EQ(keys.data().size(), 50u);

  auto team = Owner("GET", "/team");
  // Asserted rather than expected, because the lines below index rows 0 and 1. The owner is
  // expected in the first row.
  ASSERT_EQ(team.data().size(), 2u);
  EXPECT_EQ(team.data()[0]["role"], "Owner");
  EXPECT_EQ(team.data()[1]["phoneNumber"], "0551234567");
  EXPECT_EQ(team.data()[1]["isActive"], true);
  EXPECT_FALSE(team.data()[1]["joinedAt"].get<std::string>().empty());

  // Inviting an active member again changes nothing; bad numbers and roles are refused.
  ExpectRefused(Owner("POST", "/team/invite", {{"phoneNumber", "0551234567"}, {"role", "Admin"}}),
                409, "CONFLICT", "");
  ExpectRefused(Owner("POST", "/team/invite", {{"phoneNumber", "12345"}, {"role", "Admin"}}), 400,
                "VALIDATION_ERROR", "Enter a valid Ghana phone number (e.g. 0241234567)");
  // Owner is a real role but cannot be given by invitation, so it is refused as a bad value and
  // not as a missing right.
  ExpectRefused(Owner("POST", "/team/invite", {{"phoneNumber", "0201234567"}, {"role", "Owner"}}),
                400, "VALIDATION_ERROR", "");
  // Custom is valid only together with a customRoleId, which this body leaves out.
  ExpectRefused(Owner("POST", "/team/invite", {{"phoneNumber", "0201234567"}, {"role", "Custom"}}),
                400, "VALIDATION_ERROR", "Please select a custom role");
  // The repeated invitation asked for Admin; the role must still be the one from the first
  // invitation.
  EXPECT_EQ(Member(ama.user_id)["role"], "Manager");
}

TEST_P(Team, OwnerAndSelfAreProtectedAndARemovedMemberIsRefusedAtOnce) {
  // An Admin makes the attempts below, so the refusals come from the rules on the owner and on
  // oneself. They are 403 with their own texts, not the general text for a missing key.
  auto admin = Join("0551234567", {{"role", "Admin"}});
  auto sales = Join("0261234567", {{"role", "Salesperson"}});

  // Nobody demotes or removes the owner, changes their own role or removes themselves.
  ExpectRefused(As(admin, "PUT", "/team/" + owner_.user_id + "/role", {{"role", "Manager"}}), 403,
                "FORBIDDEN", "The owner's role cannot be changed");
  ExpectRefused(As(admin, "DELETE", "/team/" + owner_.user_id), 403, "FORBIDDEN",
                "The owner cannot be removed");
  ExpectRefused(As(admin, "PUT", "/team/" + admin.user_id + "/role", {{"role", "Manager"}}), 403,
                "FORBIDDEN", "You cannot change your own role");
  // Both rules apply here, since the owner is also the caller. The expected text shows that the
  // rule about one's own role is answered before the one about the owner.
  ExpectRefused(Owner("PUT", "/team/" + owner_.user_id + "/role", {{"role", "Admin"}}), 403,
                "FORBIDDEN", "You cannot change your own role");
  ExpectRefused(As(admin, "DELETE", "/team/" + admin.user_id), 403, "FORBIDDEN", "");
  ExpectRefused(Owner("PUT", "/team/" + sales.user_id + "/role", {{"role", "Owner"}}), 400,
                "VALIDATION_ERROR", "");
  ExpectRefused(Owner("DELETE", "/team/no-such-user"), 404, "NOT_FOUND", "Team member not found");
  // Reads the stored role after all the refused attempts, so a call that answered 403 but still
  // wrote the change would be noticed.
  EXPECT_EQ(Member(owner_.user_id)["role"], "Owner");

  // A role change takes effect on the next call.
  ASSERT_EQ(As(sales, "GET", "/team").status, 403);
  // The same access token gets 403 before this change and 200 after it, so the rights must be
  // looked up on each call and not fixed when the person signs in.
  ASSERT_EQ(Owner("PUT", "/team/" + sales.user_id + "/role", {{"role", "Manager"}}).status, 200);
  EXPECT_EQ(As(sales, "GET", "/team").status, 200);

  // Removal: the very next call is refused, the row stays as inactive, an invitation brings the
  // member back.
  ASSERT_EQ(As(admin, "DELETE", "/team/" + sales.user_id).status, 200);
  // The token itself is still accepted, but the removed member now gets the answer for someone
  // outside the company. The sync route is tried as well, because it must close at the same
  // moment.
  ExpectRefused(As(sales, "GET", "/companies/current"), 403, "FORBIDDEN", kNoAccess);
  ExpectRefused(server().Call("POST", "/sync/pull", {{"deviceId", "d"}, {"sinceVersion", 0}},
                              sales.access_token, company_),
                403, "FORBIDDEN", kNoAccess);
  EXPECT_EQ(Member(sales.user_id)["isActive"], false);
  // Renewing the session still works after the removal, because the session belongs to the person
  // and not to the company. Only the list of companies becomes empty.
  auto renewed = server().Call("POST", "/auth/refresh", {{"refreshToken", sales.refresh_token}});
  EXPECT_TRUE(renewed.data()["companies"].empty()) << renewed.body;
  // The row is still listed as inactive, yet for a removal it counts as not found, so a second
  // DELETE gives 404 and not another success.
  ExpectRefused(As(admin, "DELETE", "/team/" + sales.user_id), 404, "NOT_FOUND", "");

  ASSERT_EQ(Owner("POST", "/team/invite", {{"phoneNumber", "0261234567"}, {"role", "Salesperson"}})
                .status,
            201);
  // The session from before the removal works again without a new sign-in.
  EXPECT_EQ(As(sales, "GET", "/companies/current").status, 200);
  EXPECT_EQ(Member(sales.user_id)["isActive"], true);
}

TEST_P(Team, NobodyGivesMoreRightsThanTheyHold) {
  // This role holds the keys for managing a team but few others. Its holder therefore gets past
  // the permission check of the routes, and the refusals below come from comparing his rights with
  // those he gives or touches.
  const std::string clerk =
      NewRole("Team clerk", {"ViewTeamMembers", "InviteTeamMember", "ChangeTeamRole",
                             "RemoveTeamMember", "ViewInvoices"});
  auto kwame = Join("0551234567", {{"role", "Custom"}, {"customRoleId", clerk}});
  auto admin = Join("0261234567", {{"role", "Admin"}});

  ExpectRefused(
      As(kwame, "POST", "/team/invite", {{"phoneNumber", "0201234567"}, {"role", "Admin"}}), 403,
      "FORBIDDEN", "You cannot give a role more rights than your own");
  // One key the caller lacks is enough to refuse the whole role: ViewInvoices is his own,
  // DeleteCompany is not.
  ExpectRefused(As(kwame, "POST", "/custom-roles",
                   {{"name", "Boss"}, {"permissions", {"ViewInvoices", "DeleteCompany"}}}),
                403, "FORBIDDEN", "You cannot give a role more rights than your own");
  // What counts here is what the member holds now. An Admin outranks the caller, so even a change
  // to a lower role is refused, and so is the removal below.
  ExpectRefused(As(kwame, "PUT", "/team/" + admin.user_id + "/role", {{"role", "Salesperson"}}),
                403, "FORBIDDEN",
                "You cannot change the role of a member with more rights than your own");
  ExpectRefused(As(kwame, "DELETE", "/team/" + admin.user_id), 403, "FORBIDDEN",
                "You cannot remove a member with more rights than your own");
  // Within their own rights they may act.
  EXPECT_EQ(As(kwame, "POST", "/team/invite",
               {{"phoneNumber", "0201234567"}, {"role", "Custom"}, {"customRoleId", clerk}})
                .status,
            201);

  // An Admin edits a role that holds a key the Admin lacks: the key may stay, not be added.
  const std::string owners = NewRole("Closer", {"DeleteCompany", "ViewReports"});
  // DeleteCompany is already in the role and ViewItems is the Admin's own to give, so this list
  // passes although the Admin does not hold all of it.
  auto kept =
      As(admin, "PUT", "/custom-roles/" + owners,
         {{"name", "Closer 2"}, {"permissions", {"DeleteCompany", "ViewReports", "ViewItems"}}});
  EXPECT_EQ(kept.status, 200) << kept.body;
  // The counterpart to the edit above: this role starts without DeleteCompany, so the same key in
  // the new list is an addition and is refused.
  const std::string other = NewRole("Other", {"ViewReports"});
  ExpectRefused(As(admin, "PUT", "/custom-roles/" + other,
                   {{"name", "Other"}, {"permissions", {"ViewReports", "DeleteCompany"}}}),
                403, "FORBIDDEN", "");
}

TEST_P(Team, CustomRolesAreCheckedKeptAndNotDeletedWhileHeld) {
  // Each body breaks one rule, so the message shows which check answered. A name of spaces counts
  // as missing, and a single string is not taken as a list of one. The empty list is written
  // json::array() because an nlohmann initializer list cannot express it.
  struct Bad {
    json body;
    std::string message;
  } bad[] = {
      {{{"name", "  "}, {"permissions", {"ViewItems"}}}, "Role name is required"},
      {{{"name", "Cashier"}, {"permissions", json::array()}}, "Select at least one permission"},
      {{{"name", "Cashier"}, {"permissions", {"ViewItems", "FlyToTheMoon"}}},
       "Unknown permission \"FlyToTheMoon\""},
      {{{"name", "Cashier"}, {"permissions", "ViewItems"}},
       "permissions must be a list of permission keys"},
  };
  for (const auto& b : bad) {
    ExpectRefused(Owner("POST", "/custom-roles", b.body), 400, "VALIDATION_ERROR", b.message);
  }

  // The input shows how a role is tidied before it is stored: spaces around the name are cut, a
  // blank description becomes null, the second UsePOS is dropped, and the keys come back in the
  // service's order instead of the order sent.
  auto made = Owner("POST", "/custom-roles",
                    {{"name", " Cashier "},
                     {"description", "  "},
                     {"permissions", {"UsePOS", "ViewItems", "ManageStore", "UsePOS"}}});
  ASSERT_EQ(made.status, 201) << made.body;
  const std::string id = made.data()["id"];
  EXPECT_EQ(made.data()["name"], "Cashier");
  EXPECT_TRUE(made.data()["description"].is_null());
  EXPECT_EQ(made.data()["permissions"], json({"ViewItems", "UsePOS", "ManageStore"}));

  auto cara = Join("0551234567", {{"role", "Custom"}, {"customRoleId", id}});
  EXPECT_EQ(As(cara, "GET", "/team/my-permissions").data(),
            json({"ViewItems", "UsePOS", "ManageStore"}));
  auto listed = Member(cara.user_id);
  EXPECT_EQ(listed["customRoleId"], id);
  EXPECT_EQ(listed["customRoleName"], "Cashier");

  // An edit applies to the holders at once.
  ASSERT_EQ(Owner("PUT", "/custom-roles/" + id,
                  {{"name", "Till"}, {"description", "Front desk"}, {"permissions", {"ViewItems"}}})
                .status,
            200);
  // Read with the session from before the edit: three keys have become one without a new sign-in.
  EXPECT_EQ(As(cara, "GET", "/team/my-permissions").data(), json({"ViewItems"}));
  auto roles = Owner("GET", "/custom-roles").data();
  ASSERT_EQ(roles.size(), 1u);
  EXPECT_EQ(roles[0]["description"], "Front desk");

  // Only active holders block the deletion. Once the one holder is removed from the team, the same
  // call succeeds, and a third call finds nothing to delete.
  ExpectRefused(Owner("DELETE", "/custom-roles/" + id), 409, "CONFLICT",
                "This role is assigned to active team members and cannot be deleted");
  ASSERT_EQ(Owner("DELETE", "/team/" + cara.user_id).status, 200);
  EXPECT_EQ(Owner("DELETE", "/custom-roles/" + id).status, 200);
  EXPECT_TRUE(Owner("GET", "/custom-roles").data().empty());
  ExpectRefused(Owner("DELETE", "/custom-roles/" + id), 404, "NOT_FOUND", "");
  // The removed member's row outlives the role, so its reference must have been cleared.
  EXPECT_EQ(Member(cara.user_id)["customRoleId"], nullptr);

  // Another company's role cannot be given.
  const auto other = server().SignIn("0501234567");
  // The role id used below does exist, but in Beta. The answer is the 404 an unknown id would get,
  // so ids are looked up within the caller's company.
  const std::string b = server().CreateCompany(other, "Beta");
  auto theirs =
      server().Call("POST", "/custom-roles", {{"name", "Theirs"}, {"permissions", {"ViewItems"}}},
                    other.access_token, b);
  ExpectRefused(Owner("POST", "/team/invite",
                      {{"phoneNumber", "0201234567"},
                       {"role", "Custom"},
                       {"customRoleId", theirs.data()["id"]}}),
                404, "NOT_FOUND", "Custom role not found");
}

TEST_P(Team, TheActivityLogRecordsChangesAndPushesAndCannotBeChanged) {
  auto ama = Join("0551234567", {{"role", "Manager"}});
  const std::string role = NewRole("Cashier", {"UsePOS"});
  ASSERT_EQ(
      Owner("PUT", "/team/" + ama.user_id + "/role", {{"role", "Custom"}, {"customRoleId", role}})
          .status,
      200);
  // The change back to Manager gives a second entry of the same action in the opposite direction;
  // both texts are compared further down.
  ASSERT_EQ(Owner("PUT", "/team/" + ama.user_id + "/role", {{"role", "Manager"}}).status, 200);
  // The push is made by the member and not the owner, so the entry's actor can be told from the
  // owner. It has to come before the removal, after which sync is refused.
  auto pushed = As(ama, "POST", "/sync/push",
                   {{"deviceId", "dev-1"},
                    {"changes",
                     {{{"entityType", "party"},
                       {"entityId", "p-1"},
                       {"operation", "create"},
                       {"payload", {{"name", "Akua Stores"}, {"type", "Customer"}}},
                       {"clientTimestamp", "2026-01-01T10:00:00.000Z"}}}}});
  ASSERT_EQ(pushed.status, 200) << pushed.body;
  ASSERT_EQ(pushed.data()["accepted"].size(), 1u) << pushed.body;
  ASSERT_EQ(Owner("DELETE", "/team/" + ama.user_id).status, 200);

  auto log = Owner("GET", "/team/audit-log?fromDate=2000-01-01&toDate=2999-12-31&pageSize=100");
  ASSERT_EQ(log.status, 200) << log.body;
  // One entry each for the company made in SetUp, the invitation, the custom role, the pushed
  // party and the removal, plus two role changes: 7.
  EXPECT_EQ(log.json["meta"]["totalCount"], 7);
  // Entries of the same millisecond may come in either order: compare them by action.
  std::multiset<std::string> actions;
  std::map<std::string, json> last;
  for (const auto& e : log.data()) {
    actions.insert(e["action"].get<std::string>());
    // emplace keeps the first entry seen for an action. TeamRoleChanged occurs twice and would
    // lose one here, so its entries are collected separately below.
    last.emplace(e["action"].get<std::string>(), e);
    EXPECT_FALSE(e["createdAt"].get<std::string>().empty());
  }
  EXPECT_EQ(actions, (std::multiset<std::string>{
                         "TeamMemberRemoved", "PartyCreated", "TeamRoleChanged", "TeamRoleChanged",
                         "CustomRoleCreated", "TeamMemberInvited", "CompanyCreated"}));
  EXPECT_EQ(last["PartyCreated"]["details"], "Akua Stores");
  // No name given yet: the phone number stands for the person.
  EXPECT_EQ(last["PartyCreated"]["actorName"], "0551234567");
  EXPECT_EQ(last["TeamMemberInvited"]["details"], "0551234567 as Manager");
  EXPECT_EQ(last["TeamMemberRemoved"]["details"], "0551234567");
  std::set<std::string> changes;
  for (const auto& e : log.data()) {
    if (e["action"] == "TeamRoleChanged") changes.insert(e["details"].get<std::string>());
  }
  // A custom role is recorded by its own name, Cashier, and not by the word Custom.
  EXPECT_EQ(changes, (std::set<std::string>{"0551234567: Manager to Cashier",
                                            "0551234567: Cashier to Manager"}));

  // Paging and the period.
  auto page3 =
      Owner("GET", "/team/audit-log?fromDate=2000-01-01&toDate=2999-12-31&pageSize=3&page=3");
  // Seven entries at three a page make pages of 3, 3 and 1, so the third page holds one entry and
  // is the last.
  ASSERT_EQ(page3.data().size(), 1u);
  EXPECT_EQ(page3.json["meta"]["totalPages"], 3);
  EXPECT_TRUE(Owner("GET", "/team/audit-log?fromDate=2000-01-01&toDate=2000-01-31").data().empty());
  // Each query breaks one rule: a day that does not exist, a missing start, a start after the end,
  // a page size above 100, a page below 1, and a page that is not a number.
  for (const char* q : {"fromDate=2026-02-30&toDate=2026-03-01", "toDate=2026-03-01",
                        "fromDate=2026-03-02&toDate=2026-03-01",
                        "fromDate=2026-03-01&toDate=2026-03-01&pageSize=101",
                        "fromDate=2026-03-01&toDate=2026-03-01&page=0",
                        "fromDate=2026-03-01&toDate=2026-03-01&page=x"}) {
    ExpectRefused(Owner("GET", std::string("/team/audit-log?") + q), 400, "VALIDATION_ERROR", "");
  }

  // No call edits or deletes an entry.
  const std::string entry = log.data()[0]["id"];
  // The path without an id exists for GET, so other methods may get 404 or 405 there. With an
  // entry's id nothing is routed for these methods, so the answer must be exactly 404.
  for (const char* method : {"PUT", "DELETE", "PATCH", "POST"}) {
    EXPECT_GE(Owner(method, "/team/audit-log").status, 404) << method;
    EXPECT_EQ(Owner(method, "/team/audit-log/" + entry).status, 404) << method;
  }
  // Reading, paging and the refused writes leave the count at seven, so none of them adds an entry
  // either.
  EXPECT_EQ(Log().size(), 7u);
}

// Every company route of the table, called by each role: refused with the permission envelope
// exactly when the role lacks the route's key; a stranger, a missing company and a missing
// sign-in are refused before anything else.
TEST_P(Team, EveryRoleAgainstEveryRoute) {
  const std::string custom_id = NewRole("Viewer", {"ViewTeamMembers", "ViewAuditLog", "UseSync"});
  // Pairs a session on the server with the keys the role should hold, so the loop can predict each
  // answer.
  struct Who {
    std::string name;
    ServerProcess::Session session;
    domain::PermissionSet keys;
  };
  // The expected keys come from domain::PermissionsFor, called here in the test and not asked of
  // the server. The custom role's list must repeat the one given to NewRole above, or the
  // predictions for that member go wrong.
  std::vector<Who> people = {
      {"Owner", owner_, domain::PermissionsFor(domain::Role::kOwner, std::nullopt)},
      {"Admin", Join("0551234567", {{"role", "Admin"}}),
       domain::PermissionsFor(domain::Role::kAdmin, std::nullopt)},
      {"Manager", Join("0261234567", {{"role", "Manager"}}),
       domain::PermissionsFor(domain::Role::kManager, std::nullopt)},
      {"Salesperson", Join("0201234567", {{"role", "Salesperson"}}),
       domain::PermissionsFor(domain::Role::kSalesperson, std::nullopt)},
      {"Custom", Join("0271234567", {{"role", "Custom"}, {"customRoleId", custom_id}}),
       domain::PermissionsFor(
           domain::Role::kCustom,
           std::vector<std::string>{"ViewTeamMembers", "ViewAuditLog", "UseSync"})},
  };
  // Signed in with a valid token but a member of no company, which separates the membership check
  // from the sign-in check.
  const auto stranger = server().SignIn("0591234567");

  int checked = 0;
  for (const auto& rule : http::RouteRules()) {
    if (rule.access == http::RouteAccess::kPublic) continue;
    // Parameters get ids that exist nowhere, bodies are empty: allowed calls end in 404 or 400.
    std::string path(rule.pattern.substr(std::string_view("/api/v1").size()));
    // Replaces one parameter per turn, from the colon up to the next slash or the end. In
    // /team/:id/role the colon is at 6 and the slash at 9, so three characters go and
    // /team/nobody/role remains. The loop ends because the inserted word has no colon.
    for (std::size_t at; (at = path.find(':')) != std::string::npos;) {
      const auto end = path.find('/', at);
      path.replace(at, end == std::string::npos ? std::string::npos : end - at, "nobody");
    }
    if (rule.pattern.find("audit-log") != std::string_view::npos) {
      // The log refuses a query without a period, so one is added.
      path += "?fromDate=2026-01-01&toDate=2026-01-31";
    }
    const std::string method(rule.method);
    const json body = method == "GET" || method == "DELETE" ? json() : json::object();
    const std::string what = method + " " + path;

    auto anonymous = server().Call(method, path, body, "", company_);
    ExpectRefused(anonymous, 401, "UNAUTHORIZED", "");
    // Routes that are neither public nor for members are checked for the sign-in alone; what
    // follows depends on a company and a role.
    if (rule.access != http::RouteAccess::kMember) continue;

    ExpectRefused(server().Call(method, path, body, stranger.access_token, company_), 403,
                  "FORBIDDEN", kNoAccess);
    // A missing company id is a fault in the request and gives 400, whereas a company the caller
    // does not belong to gives 403.
    ExpectRefused(server().Call(method, path, body, stranger.access_token, ""), 400,
                  "COMPANY_REQUIRED", "");
    for (const auto& who : people) {
      SCOPED_TRACE(who.name + " " + what);
      auto answer = server().Call(method, path, body, who.session.access_token, company_);
      // A rule without a permission is open to every member, so it takes the other branch for all
      // five people.
      if (rule.permission && !who.keys.Has(*rule.permission)) {
        ExpectRefused(answer, 403, "FORBIDDEN", kNoPermission);
        EXPECT_TRUE(answer.json.contains("data") && answer.json["data"].is_null()) << answer.body;
      } else {
        // An allowed call need not succeed, since ids and bodies are made up. It only has to get
        // past the sign-in and permission checks.
        EXPECT_NE(answer.status, 403) << answer.body;
        EXPECT_NE(answer.status, 401) << answer.body;
      }
      ++checked;
    }
  }
  // Without this the test would pass having compared nothing if the table held no member routes.
  EXPECT_GT(checked, 0);
}

// TEST_P only defines the tests; they run once the suite is instantiated with parameters, here
// through this macro.
LUMENO_ON_BOTH_ENGINES(Team);

}  // namespace
}  // namespace lumeno::testing
