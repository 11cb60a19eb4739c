/*
 * Declares one class that answers every storage role with SQL, on either of two engines. A call
 * borrows a connection from the pool, runs its statements inside With or WithStatus, and hands
 * back a Status or StatusOr, because an SqlError thrown on the way is turned into a Status there.
 * The calls share the pool and the engine flag, both set by the constructor. Migrate has to
 * succeed before the other methods are used, as it creates the tables they read; OpenStore sees to
 * that before it returns a store.
 */
#pragma once

// The Store over an SQL engine (SQLite or PostgreSQL, through SqlConnection). Each method takes
// a pooled connection for its duration; multi-row changes run in one transaction.

#include <memory>

#include "storage/connection_pool.h"
#include "storage/migrations.h"
#include "storage/store.h"

namespace lumeno::storage {

// Two calls in a row may get different connections, so a transaction cannot span two methods.
// Changes that must succeed or fail together belong in one method, or in one RunSyncTransaction.
class SqlStore : public Store {
 public:
  // `postgres`: the pool's engine is PostgreSQL (the few statements that differ, such as reading
  // a JSON field, are written for it).
  explicit SqlStore(std::unique_ptr<ConnectionPool> pool, bool postgres = false)
      : pool_(std::move(pool)), postgres_(postgres) {}

  // Applies the migrations not applied yet, in order, each in its own transaction.
  Status Migrate(const std::vector<Migration>& migrations);

  // The finders keep three outcomes apart: an error Status when the call failed, an empty optional
  // when there is no match, and the value. Check the Status first, since a failed lookup must not
  // be read as "no such user".
  StatusOr<std::optional<domain::User>> FindUserByPhone(const std::string& phone) override;
  StatusOr<std::optional<domain::User>> FindUserById(const std::string& id) override;
  Status CreateUser(const domain::User& user) override;
  // An absent `email` differs from an empty one: Opt in sql.h binds the first as NULL and the
  // second as text.
  Status UpdateUserProfile(const std::string& id, const std::string& full_name,
                           const std::optional<std::string>& email, TimePoint at) override;

  StatusOr<std::optional<OtpRecord>> FindOtp(const std::string& phone) override;
  // The bool comes beside the Status, so a caller that tests only the Status misses half of the
  // outcome.
  StatusOr<bool> SaveOtp(const OtpRecord& otp, TimePoint sent_before) override;
  // Adds and answers in one call, which spares a separate read that a parallel attempt could slip
  // in front of.
  StatusOr<int64_t> AddOtpAttempt(const std::string& phone) override;
  // Takes the hash and not the code, so the caller has to hash what the user typed first.
  StatusOr<bool> ConsumeOtp(const std::string& phone, const std::string& code_hash) override;

  // The session and both its tokens go in with one transaction, so a failure cannot leave a
  // session without tokens.
  Status CreateSession(const std::string& session_id, const std::string& user_id, TimePoint at,
                       const TokenRecord& access, const TokenRecord& refresh) override;
  StatusOr<std::optional<TokenLookup>> FindAccessToken(const std::string& hash) override;
  StatusOr<std::optional<TokenLookup>> FindRefreshToken(const std::string& hash) override;
  StatusOr<bool> MarkRefreshTokenReplaced(const std::string& hash, TimePoint at) override;
  Status AddSessionTokens(const TokenRecord& access, const TokenRecord& refresh,
                          TimePoint now) override;
  Status RevokeSession(const std::string& session_id, TimePoint at) override;

  // Company, owner, number series, tax rates and activity are written together; if one insert
  // fails, none of them stays.
  Status CreateCompany(const domain::Company& company, const std::string& owner_user_id,
                       const std::vector<domain::NumberSeries>& series,
                       const std::vector<domain::TaxRate>& tax_rates,
                       const domain::ActivityEntry& activity) override;
  StatusOr<std::optional<domain::Company>> FindCompany(const std::string& id) override;
  // `expected_updated_at` is the time the caller read, not the new one. If two editors both read
  // 100 and the first save moves it to 200, the second still passes 100, and the mismatch shows
  // that its copy is old.
  Status UpdateCompany(const domain::Company& company, TimePoint expected_updated_at,
                       const domain::ActivityEntry& activity) override;
  StatusOr<std::vector<domain::Membership>> ListMemberships(const std::string& user_id) override;
  StatusOr<std::optional<domain::Membership>> FindMembership(
      const std::string& user_id, const std::string& company_id) override;
  Status AddMember(const domain::Membership& member) override;
  // Takes no activity entry, unlike AddCustomRole below.
  Status CreateCustomRole(const domain::CustomRole& role) override;
  StatusOr<std::vector<domain::NumberSeries>> ListNumberSeries(
      const std::string& company_id) override;

  // An absent filter is not the same as a false one: for `is_active`, Opt binds nullopt as NULL
  // but false as 0.
  StatusOr<std::vector<domain::TaxRate>> ListTaxRates(
      const std::string& company_id, const std::optional<std::string>& tax_type,
      const std::optional<bool>& is_active) override;
  StatusOr<std::optional<domain::TaxRate>> FindTaxRate(const std::string& company_id,
                                                       const std::string& id) override;
  Status CreateTaxRate(const domain::TaxRate& rate, const domain::ActivityEntry& activity) override;
  Status UpdateTaxRate(const domain::TaxRate& rate, const domain::ActivityEntry& activity) override;

  // For an entry that stands alone. Methods with an `activity` parameter write theirs with the
  // change, so calling this as well would log it twice.
  Status RecordActivity(const domain::ActivityEntry& entry) override;
  StatusOr<std::vector<domain::ActivityEntry>> ListActivity(const std::string& company_id,
                                                            TimePoint from, TimePoint to,
                                                            int64_t limit, int64_t offset) override;
  // Takes the same range as ListActivity but no limit, which gives the total for paging: 45
  // entries at a limit of 20 need offsets 0, 20 and 40. The two are separate reads, so an entry
  // added between them can make the total differ from the pages.
  StatusOr<int64_t> CountActivity(const std::string& company_id, TimePoint from,
                                  TimePoint to) override;

  StatusOr<std::vector<domain::TeamMember>> ListTeam(const std::string& company_id) override;
  StatusOr<std::string> InviteMember(const std::string& company_id, const std::string& phone_number,
                                     const domain::User& new_user, domain::Role role,
                                     const std::optional<std::string>& custom_role_id,
                                     const domain::ActivityEntry& activity) override;
  // Role and custom role are passed together, so a change of one must also state what the other is
  // to be.
  Status ChangeMemberRole(const std::string& company_id, const std::string& user_id,
                          domain::Role role, const std::optional<std::string>& custom_role_id,
                          const domain::ActivityEntry& activity) override;
  Status RemoveMember(const std::string& company_id, const std::string& user_id,
                      const domain::ActivityEntry& activity) override;
  StatusOr<std::vector<domain::CustomRole>> ListCustomRoles(const std::string& company_id) override;
  StatusOr<std::optional<domain::CustomRole>> FindCustomRole(const std::string& company_id,
                                                             const std::string& id) override;
  Status AddCustomRole(const domain::CustomRole& role,
                       const domain::ActivityEntry& activity) override;
  Status UpdateCustomRole(const domain::CustomRole& role,
                          const domain::ActivityEntry& activity) override;
  Status DeleteCustomRole(const std::string& company_id, const std::string& id,
                          const domain::ActivityEntry& activity) override;

  // `fn` must do its work through the SyncTransaction it is given. Another store method called
  // from inside `fn` would take a second connection, outside this transaction, and could wait for
  // the write lock this one holds.
  Status RunSyncTransaction(const std::function<Status(SyncTransaction&)>& fn) override;
  // The outer Status is for the batch as a whole and the vector holds those of the changes, so an
  // OK batch can still contain failed changes. The default for `read_ahead` applies only to calls
  // made through SqlStore; a call through Store uses what Store declares.
  StatusOr<std::vector<Status>> RunSyncBatch(
      const std::string& company_id,
      const std::vector<std::function<Status(SyncTransaction&)>>& changes,
      const std::vector<RecordKey>& read_ahead = {}) override;
  // Pages by position (`since`) and not by offset as ListActivity does, so a later call goes on
  // from a place in the log.
  StatusOr<SyncLogPage> PullSyncLog(const std::string& company_id, int64_t since,
                                    int64_t limit) override;
  StatusOr<std::vector<SyncLogEntry>> FindSyncLogEntries(
      const std::string& company_id, const std::vector<RecordKey>& keys) override;

  // Answers deleted records too, so callers must check for that before they treat the record as
  // live; ListSyncRecords lists live ones only.
  StatusOr<std::optional<SyncRecord>> FindSyncRecord(const std::string& company_id,
                                                     const std::string& entity_type,
                                                     const std::string& id) override;
  // Field names cannot be bound as parameters, so they must come from code and never from a
  // request. A limit of 0 means every record, not none. In each record, extras[i] belongs to
  // extra_fields[i].
  StatusOr<RecordListPage> ListSyncRecords(const RecordListQuery& query) override;
  StatusOr<std::map<std::string, int64_t>> StockAdjustments(const std::string& company_id) override;
  StatusOr<std::vector<StockMovement>> ListStockMovements(const std::string& company_id,
                                                          const std::string& item_id) override;
  StatusOr<std::vector<FulfillmentRow>> ListFulfillments(const std::string& company_id,
                                                         const std::string& document_id) override;
  // The company is optional here, unlike in the lists around it, so code that answers for one
  // company has to pass its id. The caller supplies `today` and so decides whose calendar day
  // counts.
  StatusOr<std::vector<DueDocument>> ListDueDocuments(const std::optional<std::string>& company_id,
                                                      const std::string& today) override;
  // Taking a number is a change, not a read, so do not call it just to preview the next one.
  StatusOr<std::string> TakeDocumentNumber(const std::string& company_id,
                                           const std::string& document_type) override;
  // All requests of a device go in one call and so in one transaction; separate calls could
  // succeed for one document type and fail for the next.
  StatusOr<NumberBlocks> TakeNumberBlocks(const std::string& company_id,
                                          const std::string& device_id, const std::string& user_id,
                                          const std::vector<NumberBlockRequest>& requests,
                                          TimePoint at) override;

  // Takes many parties at once, which saves a call for each party.
  StatusOr<std::vector<domain::LedgerRow>> ListPartyLedger(
      const std::string& company_id, const std::vector<std::string>& party_ids) override;
  StatusOr<domain::PagedRows<domain::PartyGroup>> ListPartyGroups(
      const std::string& company_id, const std::optional<std::string>& search, int64_t limit,
      int64_t offset) override;
  StatusOr<std::optional<domain::PartyGroup>> FindPartyGroup(const std::string& company_id,
                                                             const std::string& id) override;
  Status CreatePartyGroup(const domain::PartyGroup& group,
                          const domain::ActivityEntry& activity) override;
  Status UpdatePartyGroup(const domain::PartyGroup& group,
                          const domain::ActivityEntry& activity) override;
  Status DeletePartyGroup(const std::string& company_id, const std::string& id,
                          const domain::ActivityEntry& activity) override;
  StatusOr<domain::PagedRows<domain::PartyItemPrice>> ListPartyItemPrices(
      const std::string& company_id, const std::optional<std::string>& party_id,
      const std::optional<std::string>& item_id, int64_t limit, int64_t offset) override;
  // Answers a price where CreatePartyGroup answers a bare Status, so go on with the returned value
  // and not with the argument.
  StatusOr<domain::PartyItemPrice> SetPartyItemPrice(
      const domain::PartyItemPrice& price, const domain::ActivityEntry& activity) override;
  Status DeletePartyItemPrice(const std::string& company_id, const std::string& id,
                              const domain::ActivityEntry& activity) override;
  StatusOr<std::vector<domain::AccountMovementSum>> ListAccountMovements(
      const std::string& company_id) override;

  StatusOr<std::vector<domain::ExchangeRate>> ListExchangeRates(
      const std::string& company_id) override;
  StatusOr<domain::ExchangeRate> SetExchangeRate(const domain::ExchangeRate& rate,
                                                 const domain::ActivityEntry& activity) override;
  // `from` and `to` are currencies here, while in the reports below they bound a period. All are
  // plain strings, so the compiler does not notice a swap, which asks for the opposite rate: 4 one
  // way is 0.25 the other.
  StatusOr<std::optional<domain::ExchangeRate>> FindEffectiveExchangeRate(
      const std::string& company_id, const std::string& from, const std::string& to,
      const std::string& on_date) override;
  StatusOr<std::vector<domain::WhtConfiguration>> ListWhtConfigurations(
      const std::string& company_id) override;
  Status CreateWhtConfiguration(const domain::WhtConfiguration& configuration,
                                const domain::ActivityEntry& activity) override;
  Status DeleteWhtConfiguration(const std::string& company_id, const std::string& id,
                                const domain::ActivityEntry& activity) override;
  StatusOr<std::vector<domain::WhtCertificate>> ListWhtCertificates(
      const std::string& company_id) override;
  StatusOr<domain::WhtCertificate> CreateWhtCertificate(
      const domain::WhtCertificate& certificate, const domain::ActivityEntry& activity) override;

  // The report methods take their period as text, where ListActivity takes TimePoint values.
  StatusOr<std::vector<domain::MonthAmount>> SalesByMonth(const std::string& company_id,
                                                          const std::string& from,
                                                          const std::string& to) override;
  StatusOr<domain::CollectionSums> SalesCollection(const std::string& company_id,
                                                   const std::string& from,
                                                   const std::string& to) override;
  StatusOr<std::vector<domain::CustomerRevenue>> TopCustomers(const std::string& company_id,
                                                              const std::string& from,
                                                              const std::string& to,
                                                              int64_t limit) override;
  StatusOr<std::vector<domain::ProductRevenue>> TopProducts(const std::string& company_id,
                                                            const std::string& from,
                                                            const std::string& to,
                                                            int64_t limit) override;
  StatusOr<std::vector<domain::RegionRevenue>> SalesByRegion(const std::string& company_id,
                                                             const std::string& from,
                                                             const std::string& to) override;
  StatusOr<std::vector<domain::MonthCash>> CashByMonth(const std::string& company_id,
                                                       const std::string& from,
                                                       const std::string& to) override;
  // Empty when there is no date to give, so check it before using it as the start of a CashByMonth
  // period.
  StatusOr<std::optional<std::string>> FirstCashDate(const std::string& company_id) override;
  // Takes no current date, so the caller works out how late a balance is: due on 1 June and seen
  // on 11 June, it is 10 days late.
  StatusOr<std::vector<domain::DueBalance>> ReceivablesByDueDate(
      const std::string& company_id) override;
  StatusOr<std::vector<domain::RecurringInvoice>> ListRecurringInvoices(
      const std::string& company_id) override;
  StatusOr<std::optional<domain::RecurringInvoice>> FindRecurringInvoice(
      const std::string& company_id, const std::string& id) override;
  Status CreateRecurringInvoice(const domain::RecurringInvoice& recurring,
                                const domain::ActivityEntry& activity) override;
  // If two editors both hold revision 3, the first save goes through and the second gets CONFLICT;
  // it has to read again before retrying. The issue counters are left out so that an edit cannot
  // undo an issue made meanwhile.
  Status UpdateRecurringInvoice(const domain::RecurringInvoice& recurring,
                                const domain::ActivityEntry& activity) override;
  // A second delete of the same template gives NOT_FOUND, which a caller that retries should
  // expect.
  Status DeleteRecurringInvoice(const std::string& company_id, const std::string& id,
                                const domain::ActivityEntry& activity) override;
  // The day itself counts: a template next due on 10 March is listed on 10 March, and still on 12
  // March if its next issue has not moved on. The result spans companies, so handle each entry
  // under its own company.
  StatusOr<std::vector<domain::DueRecurringInvoice>> ListDueRecurringInvoices(
      const std::string& today) override;
  StatusOr<std::optional<domain::GatewaySettings>> FindGatewaySettings(
      const std::string& company_id) override;
  Status SaveGatewaySettings(const domain::GatewaySettings& settings,
                             const domain::ActivityEntry& activity) override;
  Status AddOnlineTransaction(const domain::OnlineTransaction& transaction) override;
  StatusOr<std::vector<domain::OnlineTransaction>> ListOnlineTransactions(
      const std::string& company_id, const std::string& invoice_id) override;
  // Looks up by reference alone, so references have to be distinct across companies. A caller
  // acting for one company must compare the company itself.
  StatusOr<std::optional<domain::OnlineTransaction>> FindOnlineTransaction(
      const std::string& reference) override;
  // OK with false is not a failed call, so work that follows a closing should depend on both the
  // Status and the bool.
  StatusOr<bool> CloseOnlineTransaction(const std::string& reference, const std::string& status,
                                        const std::optional<std::string>& failure_reason,
                                        TimePoint at) override;

 private:
  // Runs `fn(connection)`, turning SqlError into a Status (details to the log).
  template <typename T, typename Fn>
  StatusOr<T> With(const char* what, Fn&& fn);
  // For calls that answer no value; With needs its T spelled out, as it cannot be deduced from the
  // arguments. `what` names the operation, such as "migrate". The connection belongs to the pool,
  // so `fn` must not keep a reference to it.
  template <typename Fn>
  Status WithStatus(const char* what, Fn&& fn);

  // Owned by the store alone, so the store must outlive every call that is still using a
  // connection.
  std::unique_ptr<ConnectionPool> pool_;
  // Must match the engine the pool's factory opens, because statements are chosen by it; OpenStore
  // derives both from one test of the URL.
  bool postgres_ = false;
};

}  // namespace lumeno::storage
