// SqlStore: users, sign-in codes, sessions and tokens.

#include "storage/queries.h"
#include "storage/sql_store_internal.h"

namespace lumeno::storage {
namespace q = queries;
using domain::User;

namespace {

// Reads by position: id, phone, name, email, created, updated. Both user lookups share this
// function, so their statements must select the same columns in this order. Only the email may be
// null.
User RowToUser(const SqlRow& r) {
  return User{r.Text(0), r.Text(1), r.Text(2), r.OptText(3), TimeAt(r, 4), TimeAt(r, 5)};
}

// No row is an ordinary answer here, not an error: the lookups return an OK status holding
// nullopt.
std::optional<User> FirstUser(const std::vector<SqlRow>& rows) {
  if (rows.empty()) return std::nullopt;
  return RowToUser(rows.front());
}

}  // namespace

StatusOr<std::optional<User>> SqlStore::FindUserByPhone(const std::string& phone) {
  return With<std::optional<User>>("find user", [&](SqlConnection& c) {
    return FirstUser(c.Query(q::kFindUserByPhone, {phone}));
  });
}

StatusOr<std::optional<User>> SqlStore::FindUserById(const std::string& id) {
  return With<std::optional<User>>(
      "find user", [&](SqlConnection& c) { return FirstUser(c.Query(q::kFindUserById, {id})); });
}

Status SqlStore::CreateUser(const User& u) {
  return WithStatus("create user", [&](SqlConnection& c) {
    // The same order as RowToUser reads; a new user column has to be added in both places and in
    // the statements.
    c.Execute(q::kInsertUser, {u.id, u.phone_number, u.full_name, Opt(u.email), Ms(u.created_at),
                               Ms(u.updated_at)});
  });
}

Status SqlStore::UpdateUserProfile(const std::string& id, const std::string& full_name,
                                   const std::optional<std::string>& email, TimePoint at) {
  // The row count leaves With before it is judged, so an unknown id becomes NotFound while a
  // database failure keeps its own status.
  auto changed = With<int64_t>("update user", [&](SqlConnection& c) {
    return c.Execute(q::kUpdateUserProfile, {id, full_name, Opt(email), Ms(at)});
  });
  if (!changed.ok()) return changed.status();
  return *changed == 1 ? Status::Ok() : NotFound("User not found");
}

StatusOr<std::optional<OtpRecord>> SqlStore::FindOtp(const std::string& phone) {
  return With<std::optional<OtpRecord>>("find otp", [&](SqlConnection& c) {
    auto rows = c.Query(q::kFindOtp, {phone});
    if (rows.empty()) return std::optional<OtpRecord>();
    const auto& r = rows.front();
    // This order is not the one SaveOtp binds: the integer and the flag in columns 4 and 5 have no
    // parameter there. A change to one list cannot simply be copied to the other.
    return std::optional<OtpRecord>(OtpRecord{r.Text(0), r.Text(1), r.Text(2), TimeAt(r, 3),
                                              r.Int(4), r.Bool(5), TimeAt(r, 6), TimeAt(r, 7),
                                              r.Int(8)});
  });
}

// True means that the statement wrote exactly one row. sent_before is bound next to the new
// values, so the database can decide and write in one step, with no gap between a read and a
// write. False is not a storage failure: nothing was stored, and the caller must not go on as if
// the new code were in force.
StatusOr<bool> SqlStore::SaveOtp(const OtpRecord& o, TimePoint sent_before) {
  return With<bool>("save otp", [&](SqlConnection& c) {
    return c.Execute(q::kUpsertOtp,
                     {o.phone_number, o.code_hash, o.channel, Ms(o.expires_at), Ms(o.last_sent_at),
                      Ms(o.window_started_at), o.sends_in_window, Ms(sent_before)}) == 1;
  });
}

StatusOr<int64_t> SqlStore::AddOtpAttempt(const std::string& phone) {
  return With<int64_t>("otp attempt", [&](SqlConnection& c) {
    auto rows = c.Query(q::kAddOtpAttempt, {phone});
    // The count comes from the answer of the changing statement itself, so no second read is
    // needed that could pick up another request's attempt. 0 means that no row was answered for
    // this phone.
    return rows.empty() ? int64_t{0} : rows.front().Int(0);
  });
}

// The hash is bound together with the phone, so matching and consuming are one statement. False
// covers every case in which no row changed, without saying which.
StatusOr<bool> SqlStore::ConsumeOtp(const std::string& phone, const std::string& code_hash) {
  return With<bool>("consume otp", [&](SqlConnection& c) {
    return c.Execute(q::kConsumeOtp, {phone, code_hash}) == 1;
  });
}

Status SqlStore::CreateSession(const std::string& session_id, const std::string& user_id,
                               TimePoint at, const TokenRecord& access,
                               const TokenRecord& refresh) {
  return WithStatus("create session", [&](SqlConnection& c) {
    // The session goes in first because both tokens refer to it. One transaction keeps a failure
    // on the second token from leaving a session with only half of its pair. The session_id
    // argument is used for both rows; the session_id inside the token records is not read here,
    // unlike in AddSessionTokens.
    InTransaction(c, [&] {
      c.Execute(q::kInsertSession, {session_id, user_id, Ms(at)});
      c.Execute(q::kInsertAccessToken, {access.token_hash, session_id, Ms(access.expires_at)});
      c.Execute(q::kInsertRefreshToken, {refresh.token_hash, session_id, Ms(refresh.expires_at)});
    });
  });
}

StatusOr<std::optional<TokenLookup>> SqlStore::FindAccessToken(const std::string& hash) {
  return With<std::optional<TokenLookup>>("find access token", [&](SqlConnection& c) {
    auto rows = c.Query(q::kFindAccessToken, {hash});
    if (rows.empty()) return std::optional<TokenLookup>();
    const auto& r = rows.front();
    // Access tokens have no replacement time, hence the fixed nullopt. Column 3 matters only for
    // being set or null; its value is not passed on.
    return std::optional<TokenLookup>(
        TokenLookup{r.Text(0), r.Text(1), TimeAt(r, 2), std::nullopt, !r.IsNull(3)});
  });
}

StatusOr<std::optional<TokenLookup>> SqlStore::FindRefreshToken(const std::string& hash) {
  return With<std::optional<TokenLookup>>("find refresh token", [&](SqlConnection& c) {
    auto rows = c.Query(q::kFindRefreshToken, {hash});
    if (rows.empty()) return std::optional<TokenLookup>();
    const auto& r = rows.front();
    std::optional<TimePoint> replaced;
    // The time itself is handed on, not just a flag, so a caller can tell how long ago the token
    // was replaced. Null leaves it empty.
    if (!r.IsNull(4)) replaced = TimeAt(r, 4);
    return std::optional<TokenLookup>(
        TokenLookup{r.Text(0), r.Text(1), TimeAt(r, 2), replaced, !r.IsNull(3)});
  });
}

StatusOr<bool> SqlStore::MarkRefreshTokenReplaced(const std::string& hash, TimePoint at) {
  return With<bool>("replace refresh token", [&](SqlConnection& c) {
    // The changed row count tells the caller whether this very call marked the token; false means
    // that no row matched, which is no storage error.
    return c.Execute(q::kMarkRefreshReplaced, {hash, Ms(at)}) == 1;
  });
}

Status SqlStore::AddSessionTokens(const TokenRecord& access, const TokenRecord& refresh,
                                  TimePoint now) {
  return WithStatus("add tokens", [&](SqlConnection& c) {
    InTransaction(c, [&] {
      // Expired tokens of the session are cleared on each issue, which keeps their rows from
      // piling up. Each kind uses the session_id of its own record, so both records must name the
      // same session. In one transaction with the inserts, a failure restores what was deleted.
      c.Execute(q::kDeleteExpiredAccessTokens, {access.session_id, Ms(now)});
      c.Execute(q::kDeleteExpiredRefreshTokens, {refresh.session_id, Ms(now)});
      c.Execute(q::kInsertAccessToken,
                {access.token_hash, access.session_id, Ms(access.expires_at)});
      c.Execute(q::kInsertRefreshToken,
                {refresh.token_hash, refresh.session_id, Ms(refresh.expires_at)});
    });
  });
}

Status SqlStore::RevokeSession(const std::string& session_id, TimePoint at) {
  return WithStatus("revoke session", [&](SqlConnection& c) {
    // Both steps commit together, so a session is never marked revoked while its access tokens
    // remain, or the reverse. Refresh tokens are not deleted here.
    InTransaction(c, [&] {
      c.Execute(q::kRevokeSession, {session_id, Ms(at)});
      c.Execute(q::kDeleteSessionAccessTokens, {session_id});
    });
  });
}

}  // namespace lumeno::storage
