#pragma once

// The storage interface: everything the domain keeps, as typed records. Implementations: one SQL
// store over SQLite or PostgreSQL (sql_store.h). Every method is thread-safe and atomic: a method
// that changes several rows does so in one transaction. Failures are Status values: CONFLICT for
// a uniqueness clash, INTERNAL_ERROR (details in the log) for anything the caller cannot fix.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/account_balance.h"
#include "domain/analytics.h"
#include "domain/exchange_rate.h"
#include "domain/online_payment.h"
#include "domain/party_ledger.h"
#include "domain/party_records.h"
#include "domain/records.h"
#include "domain/recurring_records.h"
#include "domain/tax_rate.h"
#include "domain/withholding_tax.h"

namespace lumeno::storage {

struct OtpRecord {
  std::string phone_number;
  std::string code_hash;
  std::string channel;
  TimePoint expires_at;
  int64_t attempts = 0;
  bool consumed = false;
  TimePoint last_sent_at;
  TimePoint window_started_at;
  int64_t sends_in_window = 0;
};

struct TokenRecord {
  std::string token_hash;
  std::string session_id;
  TimePoint expires_at;
};

// What a token hash resolves to.
struct TokenLookup {
  std::string session_id;
  std::string user_id;
  TimePoint expires_at;
  std::optional<TimePoint> replaced_at;  // refresh tokens only
  bool session_revoked = false;
};

// One synchronised record (party, item, account, expense category, document with its lines,
// expense, payment): its camel-case JSON as the client reads it. `document_id` and
// `amount_pesewas` are kept beside the JSON for payments, so a document's paid amount can be
// summed.
struct SyncRecord {
  std::string entity_type;
  std::string id;
  std::string company_id;
  std::string payload;  // JSON object text
  bool is_deleted = false;
  std::optional<std::string> document_id;
  std::optional<int64_t> amount_pesewas;
};

// A record named by its type and id (the primary key of synchronised records).
struct RecordKey {
  std::string entity_type;
  std::string id;
};

// A document's payments on the service: whether it ever had one (live or deleted), and the sum of
// the live ones.
struct PaymentTotal {
  bool any = false;
  int64_t paid_pesewas = 0;
};

// Numbers set aside for one device (Store::TakeNumberBlocks): `count` numbers of the series of
// `document_type` each; the answer is the device's code in the company and, per request in order,
// the series' prefix and the first and last counters of the block.
struct NumberBlockRequest {
  std::string document_type;
  int64_t count = 0;
};
struct NumberBlock {
  std::string document_type;
  std::string prefix;
  int64_t first = 0;
  int64_t last = 0;
};
struct NumberBlocks {
  int64_t device_code = 0;
  std::vector<NumberBlock> blocks;
};

// A document whose time-decided status may need a change (Store::ListDueDocuments).
struct DueDocument {
  std::string company_id;
  std::string id;
};

// One row of an item's stock ledger. `quantity` is signed: negative for a removal.
struct StockMovement {
  std::string id;
  std::string company_id;
  std::string item_id;
  std::string movement_type;
  int64_t quantity = 0;
  std::optional<std::string> notes;
  std::optional<std::string> created_by_user_id;
  TimePoint created_at;
};

// One collection or delivery recorded against a document. `payload` is its JSON object text:
// `fulfillmentDate`, `collectedBy`, `referenceNumber`, `notes` and `lineItems` (`id`,
// `invoiceLineItemId`, `description`, `quantityFulfilled`).
struct FulfillmentRow {
  std::string id;
  std::string company_id;
  std::string document_id;
  std::string payload;
  std::optional<std::string> created_by_user_id;
  TimePoint created_at;
};

// The reads and writes of one synchronised change, all inside one transaction. Methods throw on
// a storage failure; RunSyncTransaction turns that into a Status and rolls back.
class SyncTransaction {
 public:
  virtual ~SyncTransaction() = default;
  // The record of that type and id, in whichever company holds it.
  virtual std::optional<SyncRecord> Find(const std::string& entity_type, const std::string& id) = 0;
  virtual PaymentTotal PaymentsOf(const std::string& company_id,
                                  const std::string& document_id) = 0;
  // Inserts or replaces the record and appends `operation` for it to its company's change log;
  // returns the version given to the change.
  virtual int64_t Write(const SyncRecord& record, const std::string& operation,
                        const std::string& device_id, TimePoint at) = 0;
  virtual void RecordActivity(const domain::ActivityEntry& entry) = 0;
  // The sum of the item's stock ledger, and appending one row to it.
  virtual int64_t StockAdjustmentsOf(const std::string& company_id, const std::string& item_id) = 0;
  virtual void AddStockMovement(const StockMovement& movement) = 0;
  // The records of the document's live payments.
  virtual std::vector<std::string> LivePaymentsOf(const std::string& company_id,
                                                  const std::string& document_id) = 0;
  // The next number of the company's series for the type ("INV-0001"), advancing it inside this
  // transaction (so a refused change gives it back); throws when the company has no such series.
  virtual std::string TakeDocumentNumber(const std::string& company_id,
                                         const std::string& document_type) = 0;
  // Gives `number` of the company's series for `document_type` to the document `record_id` for
  // good (a unique key backs it); false when another document of the series already has it.
  virtual bool ClaimDocumentNumber(const std::string& company_id, const std::string& document_type,
                                   const std::string& number, const std::string& record_id) = 0;
  // Moves the series of that type and prefix to at least `next`, so the service never issues a
  // number a device already used.
  virtual void AdvanceDocumentNumber(const std::string& company_id,
                                     const std::string& document_type, const std::string& prefix,
                                     int64_t next) = 0;
  // Advances the recurring invoice past `claim.run_date` and records the month as issued, unless
  // the template changed since it was read (another process issued it, or it was edited, paused
  // or deleted) or the month was issued already: then false, and nothing is written.
  virtual bool ClaimRecurringRun(const domain::RecurringRunClaim& claim) = 0;
  // Marks the online transaction with that reference "Success" with the payment it recorded,
  // unless it succeeded already (then false: its payment is recorded and must not be again).
  virtual bool SettleOnlineTransaction(const std::string& reference, const std::string& payment_id,
                                       TimePoint at) = 0;
  // Holds the company's change-log counter until commit, so that what this transaction reads
  // before it writes cannot be changed by another transaction of the company meanwhile.
  virtual void LockCompany(const std::string& company_id) = 0;
  // A document's fulfilments in the order they were recorded; adding one; removing one (false
  // when the document has no fulfilment of that id).
  virtual std::vector<FulfillmentRow> FulfillmentsOf(const std::string& company_id,
                                                     const std::string& document_id) = 0;
  virtual void AddFulfillment(const FulfillmentRow& row) = 0;
  virtual bool RemoveFulfillment(const std::string& company_id, const std::string& document_id,
                                 const std::string& id) = 0;
};

struct SyncLogEntry {
  int64_t version = 0;
  std::string entity_type;
  std::string entity_id;
  std::string operation;
  std::optional<std::string> payload;  // the current record; none for a delete
};

struct SyncLogPage {
  std::vector<SyncLogEntry> changes;
  int64_t current_version = 0;
  bool has_more = false;
};

// A list of one company's live synchronised records of one type. Field names are the records'
// camel-case keys, written in code (never taken from a request); values are always bound.
// `joins` name other records the list reads fields of: a join "party" on "partyId" makes
// "party.name" usable as a field. Searches are case-insensitive (ASCII letters) and match anywhere.
struct RecordJoin {
  std::string alias;        // e.g. "party"
  std::string entity_type;  // e.g. "party"
  std::string key_field;    // the field of the listed record that holds the joined id
};

struct RecordCondition {
  enum class Op { kEquals, kAtLeast, kAtMost };
  std::string field;
  Op op = Op::kEquals;
  std::string value;
};

struct RecordOrder {
  std::string field;
  bool descending = false;
};

struct RecordListQuery {
  std::string company_id;
  std::string entity_type;
  std::vector<RecordJoin> joins;
  std::vector<RecordCondition> conditions;
  std::optional<std::string> search;
  std::vector<std::string> search_fields;
  bool low_stock_only = false;  // items that track stock and are at or below their threshold
  std::vector<RecordOrder> order;
  std::vector<std::string> extra_fields;  // joined fields answered beside each record
  int64_t limit = 0;                      // 0: every record
  int64_t offset = 0;
};

struct ListedRecord {
  std::string payload;
  std::vector<std::optional<std::string>> extras;  // in the order of `extra_fields`
};

struct RecordListPage {
  std::vector<ListedRecord> records;
  int64_t total_count = 0;
};

class Store {
 public:
  virtual ~Store() = default;

  // Users.
  virtual StatusOr<std::optional<domain::User>> FindUserByPhone(const std::string& phone) = 0;
  virtual StatusOr<std::optional<domain::User>> FindUserById(const std::string& id) = 0;
  virtual Status CreateUser(const domain::User& user) = 0;
  virtual Status UpdateUserProfile(const std::string& id, const std::string& full_name,
                                   const std::optional<std::string>& email, TimePoint at) = 0;

  // Sign-in codes: one live code per phone number.
  virtual StatusOr<std::optional<OtpRecord>> FindOtp(const std::string& phone) = 0;
  // Writes the code unless another was sent after `sent_before` (the cool-down); returns whether
  // it was written.
  virtual StatusOr<bool> SaveOtp(const OtpRecord& otp, TimePoint sent_before) = 0;
  // Adds one failed attempt; returns the new count.
  virtual StatusOr<int64_t> AddOtpAttempt(const std::string& phone) = 0;
  // Marks the code used if it is still unused and matches; returns whether this call used it.
  virtual StatusOr<bool> ConsumeOtp(const std::string& phone, const std::string& code_hash) = 0;

  // Sessions and tokens (stored as hashes).
  virtual Status CreateSession(const std::string& session_id, const std::string& user_id,
                               TimePoint at, const TokenRecord& access,
                               const TokenRecord& refresh) = 0;
  virtual StatusOr<std::optional<TokenLookup>> FindAccessToken(const std::string& hash) = 0;
  virtual StatusOr<std::optional<TokenLookup>> FindRefreshToken(const std::string& hash) = 0;
  // Marks the refresh token replaced if it is not already; returns whether this call did.
  virtual StatusOr<bool> MarkRefreshTokenReplaced(const std::string& hash, TimePoint at) = 0;
  // Adds a new access and refresh token to a session, dropping its expired tokens.
  virtual Status AddSessionTokens(const TokenRecord& access, const TokenRecord& refresh,
                                  TimePoint now) = 0;
  virtual Status RevokeSession(const std::string& session_id, TimePoint at) = 0;

  // Companies, members, custom roles.
  // Creates the company with `owner_user_id` as its "Owner", its number series, its starting tax
  // rates and `activity`.
  virtual Status CreateCompany(const domain::Company& company, const std::string& owner_user_id,
                               const std::vector<domain::NumberSeries>& series,
                               const std::vector<domain::TaxRate>& tax_rates,
                               const domain::ActivityEntry& activity) = 0;
  virtual StatusOr<std::optional<domain::Company>> FindCompany(const std::string& id) = 0;
  // Replaces every field of the company (matched by id) and records `activity`, provided the
  // stored row was last updated at `expected_updated_at`; otherwise CONFLICT (someone else
  // changed it: read again and retry) or NOT_FOUND.
  virtual Status UpdateCompany(const domain::Company& company, TimePoint expected_updated_at,
                               const domain::ActivityEntry& activity) = 0;
  virtual StatusOr<std::vector<domain::Membership>> ListMemberships(const std::string& user_id) = 0;
  virtual StatusOr<std::optional<domain::Membership>> FindMembership(
      const std::string& user_id, const std::string& company_id) = 0;
  virtual Status AddMember(const domain::Membership& member) = 0;
  virtual Status CreateCustomRole(const domain::CustomRole& role) = 0;
  virtual StatusOr<std::vector<domain::NumberSeries>> ListNumberSeries(
      const std::string& company_id) = 0;

  // Tax rates of a company. The list is ordered by effective_from (latest first), then name;
  // each filter applies when given.
  virtual StatusOr<std::vector<domain::TaxRate>> ListTaxRates(
      const std::string& company_id, const std::optional<std::string>& tax_type,
      const std::optional<bool>& is_active) = 0;
  virtual StatusOr<std::optional<domain::TaxRate>> FindTaxRate(const std::string& company_id,
                                                               const std::string& id) = 0;
  virtual Status CreateTaxRate(const domain::TaxRate& rate,
                               const domain::ActivityEntry& activity) = 0;
  // Replaces the stored rate with the same company and id, with `activity`; NOT_FOUND when
  // there is none.
  virtual Status UpdateTaxRate(const domain::TaxRate& rate,
                               const domain::ActivityEntry& activity) = 0;

  // Team and custom roles (sql_store_team.cc). Every change is written with its `activity` in
  // one transaction.
  // Every member of the company, active or not, the owner first, then by joining time.
  virtual StatusOr<std::vector<domain::TeamMember>> ListTeam(const std::string& company_id) = 0;
  // Makes the user with `phone_number` (creating `new_user` when no user has it) a member with
  // the role, or brings back a removed member with it. Returns the member's user id; CONFLICT
  // when they are already an active member.
  virtual StatusOr<std::string> InviteMember(const std::string& company_id,
                                             const std::string& phone_number,
                                             const domain::User& new_user, domain::Role role,
                                             const std::optional<std::string>& custom_role_id,
                                             const domain::ActivityEntry& activity) = 0;
  // NOT_FOUND unless the user is an active member.
  virtual Status ChangeMemberRole(const std::string& company_id, const std::string& user_id,
                                  domain::Role role,
                                  const std::optional<std::string>& custom_role_id,
                                  const domain::ActivityEntry& activity) = 0;
  // Marks the member inactive; NOT_FOUND unless the user is an active member.
  virtual Status RemoveMember(const std::string& company_id, const std::string& user_id,
                              const domain::ActivityEntry& activity) = 0;
  // Ordered by name.
  virtual StatusOr<std::vector<domain::CustomRole>> ListCustomRoles(
      const std::string& company_id) = 0;
  virtual StatusOr<std::optional<domain::CustomRole>> FindCustomRole(const std::string& company_id,
                                                                     const std::string& id) = 0;
  virtual Status AddCustomRole(const domain::CustomRole& role,
                               const domain::ActivityEntry& activity) = 0;
  // Replaces name, description and keys; NOT_FOUND when the company has no such role.
  virtual Status UpdateCustomRole(const domain::CustomRole& role,
                                  const domain::ActivityEntry& activity) = 0;
  // CONFLICT while an active member holds the role; removed members who held it keep no role
  // link. NOT_FOUND when the company has no such role.
  virtual Status DeleteCustomRole(const std::string& company_id, const std::string& id,
                                  const domain::ActivityEntry& activity) = 0;

  // Activity log.
  virtual Status RecordActivity(const domain::ActivityEntry& entry) = 0;
  // Entries of a company with from <= created_at < to, newest first.
  virtual StatusOr<std::vector<domain::ActivityEntry>> ListActivity(const std::string& company_id,
                                                                    TimePoint from, TimePoint to,
                                                                    int64_t limit,
                                                                    int64_t offset) = 0;
  virtual StatusOr<int64_t> CountActivity(const std::string& company_id, TimePoint from,
                                          TimePoint to) = 0;

  // Synchronised records and the change log (sql_store_sync.cc). `fn` runs in one write
  // transaction; it commits when `fn` returns OK and rolls back otherwise (its status returned).
  virtual Status RunSyncTransaction(const std::function<Status(SyncTransaction&)>& fn) = 0;
  // Runs the changes of one pushed batch of the company in one write transaction that takes the
  // company's version counter first. Each change runs in its own savepoint: a change that returns
  // a refusal (or meets a record of another company while writing) rolls back its savepoint only
  // and that status is its entry of the answer; the others commit together. A storage failure
  // rolls back the whole batch and is returned instead. The records of `read_ahead` are read
  // together before the first change, and `Find` answers from them (as the batch changes them).
  virtual StatusOr<std::vector<Status>> RunSyncBatch(
      const std::string& company_id,
      const std::vector<std::function<Status(SyncTransaction&)>>& changes,
      const std::vector<RecordKey>& read_ahead = {}) = 0;
  // The company's changes with since < version, oldest first, at most `limit`.
  virtual StatusOr<SyncLogPage> PullSyncLog(const std::string& company_id, int64_t since,
                                            int64_t limit) = 0;
  // The company's log entries of the records named, each as a pull answers it now; a record the
  // company does not hold (no entry, or another company's id) is left out.
  virtual StatusOr<std::vector<SyncLogEntry>> FindSyncLogEntries(
      const std::string& company_id, const std::vector<RecordKey>& keys) = 0;

  // Reading synchronised records for the entity endpoints (sql_store_records.cc).
  // The record of that company, type and id, deleted or not.
  virtual StatusOr<std::optional<SyncRecord>> FindSyncRecord(const std::string& company_id,
                                                             const std::string& entity_type,
                                                             const std::string& id) = 0;
  virtual StatusOr<RecordListPage> ListSyncRecords(const RecordListQuery& query) = 0;
  // The stock ledger (sql_store_stock.cc): the sum of each item's rows that has any, and one
  // item's rows in the order they were written.
  virtual StatusOr<std::map<std::string, int64_t>> StockAdjustments(
      const std::string& company_id) = 0;
  virtual StatusOr<std::vector<StockMovement>> ListStockMovements(const std::string& company_id,
                                                                  const std::string& item_id) = 0;
  // A document's fulfilments in the order they were recorded (sql_store_fulfillments.cc).
  virtual StatusOr<std::vector<FulfillmentRow>> ListFulfillments(
      const std::string& company_id, const std::string& document_id) = 0;
  // The next number of the company's series for `document_type` ("INV-0001"), advancing it.
  virtual StatusOr<std::string> TakeDocumentNumber(const std::string& company_id,
                                                   const std::string& document_type) = 0;
  // Sets aside a block of numbers of each requested series for the device, moving each series past
  // its block, all in one transaction; the device's code is given at its first call and kept.
  // NOT_FOUND when the company has no series of a requested type.
  virtual StatusOr<NumberBlocks> TakeNumberBlocks(const std::string& company_id,
                                                  const std::string& device_id,
                                                  const std::string& user_id,
                                                  const std::vector<NumberBlockRequest>& requests,
                                                  TimePoint at) = 0;
  // Live documents whose status time changes on `today` (YYYY-MM-DD): sale invoices and purchase
  // bills that are "Sent" or "PartiallyPaid" with a due date before today, and estimates in
  // "Draft" or "Sent" with a valid-until date before today. All companies when none is given.
  virtual StatusOr<std::vector<DueDocument>> ListDueDocuments(
      const std::optional<std::string>& company_id, const std::string& today) = 0;

  // Parties' service-side records (sql_store_parties.cc). The live documents and payments of the
  // given parties, for their balances and statements.
  virtual StatusOr<std::vector<domain::LedgerRow>> ListPartyLedger(
      const std::string& company_id, const std::vector<std::string>& party_ids) = 0;
  // Groups by name, the search matching the name anywhere (case-insensitive, ASCII letters).
  virtual StatusOr<domain::PagedRows<domain::PartyGroup>> ListPartyGroups(
      const std::string& company_id, const std::optional<std::string>& search, int64_t limit,
      int64_t offset) = 0;
  virtual StatusOr<std::optional<domain::PartyGroup>> FindPartyGroup(const std::string& company_id,
                                                                     const std::string& id) = 0;
  virtual Status CreatePartyGroup(const domain::PartyGroup& group,
                                  const domain::ActivityEntry& activity) = 0;
  // NOT_FOUND when the company has no such group.
  virtual Status UpdatePartyGroup(const domain::PartyGroup& group,
                                  const domain::ActivityEntry& activity) = 0;
  virtual Status DeletePartyGroup(const std::string& company_id, const std::string& id,
                                  const domain::ActivityEntry& activity) = 0;
  // Prices of live parties, filtered by party and/or item, by party name.
  virtual StatusOr<domain::PagedRows<domain::PartyItemPrice>> ListPartyItemPrices(
      const std::string& company_id, const std::optional<std::string>& party_id,
      const std::optional<std::string>& item_id, int64_t limit, int64_t offset) = 0;
  // Inserts the price or replaces the one of the same party and item; answers the stored row.
  virtual StatusOr<domain::PartyItemPrice> SetPartyItemPrice(
      const domain::PartyItemPrice& price, const domain::ActivityEntry& activity) = 0;
  virtual Status DeletePartyItemPrice(const std::string& company_id, const std::string& id,
                                      const domain::ActivityEntry& activity) = 0;

  // Exchange rates (sql_store_exchange_rates.cc), in the list's order: latest date first.
  virtual StatusOr<std::vector<domain::ExchangeRate>> ListExchangeRates(
      const std::string& company_id) = 0;
  // Inserts the rate or replaces the one of the same pair and day; answers the stored row.
  virtual StatusOr<domain::ExchangeRate> SetExchangeRate(const domain::ExchangeRate& rate,
                                                         const domain::ActivityEntry& activity) = 0;
  // The rate of the pair with the latest date on or before `on_date`.
  virtual StatusOr<std::optional<domain::ExchangeRate>> FindEffectiveExchangeRate(
      const std::string& company_id, const std::string& from, const std::string& to,
      const std::string& on_date) = 0;

  // Withholding tax (sql_store_withholding.cc).
  virtual StatusOr<std::vector<domain::WhtConfiguration>> ListWhtConfigurations(
      const std::string& company_id) = 0;
  virtual Status CreateWhtConfiguration(const domain::WhtConfiguration& configuration,
                                        const domain::ActivityEntry& activity) = 0;
  // NOT_FOUND when the company has no such rule.
  virtual Status DeleteWhtConfiguration(const std::string& company_id, const std::string& id,
                                        const domain::ActivityEntry& activity) = 0;
  // Newest first.
  virtual StatusOr<std::vector<domain::WhtCertificate>> ListWhtCertificates(
      const std::string& company_id) = 0;
  // Gives the certificate the company's next sequence and number in the insert's transaction.
  virtual StatusOr<domain::WhtCertificate> CreateWhtCertificate(
      const domain::WhtCertificate& certificate, const domain::ActivityEntry& activity) = 0;
  // Accounts (sql_store_accounts.cc): the live payments and expenses of the company summed per
  // account, kind (payment in, payment out, expense) and currency.
  virtual StatusOr<std::vector<domain::AccountMovementSum>> ListAccountMovements(
      const std::string& company_id) = 0;

  // Analytics (sql_store_analytics.cc). Sales are the live sale invoices less the live credit
  // notes, neither "Draft", "Void" nor "Cancelled", dated from `from` to `to` (both included).
  // Net sales per month that has any, in order.
  virtual StatusOr<std::vector<domain::MonthAmount>> SalesByMonth(const std::string& company_id,
                                                                  const std::string& from,
                                                                  const std::string& to) = 0;
  // Net sales, and the paid amounts of the sale invoices among them.
  virtual StatusOr<domain::CollectionSums> SalesCollection(const std::string& company_id,
                                                           const std::string& from,
                                                           const std::string& to) = 0;
  // Per party, per item (or line description) and per party region: net sales above 0, highest
  // first (then by name), the first two at most `limit`.
  virtual StatusOr<std::vector<domain::CustomerRevenue>> TopCustomers(const std::string& company_id,
                                                                      const std::string& from,
                                                                      const std::string& to,
                                                                      int64_t limit) = 0;
  virtual StatusOr<std::vector<domain::ProductRevenue>> TopProducts(const std::string& company_id,
                                                                    const std::string& from,
                                                                    const std::string& to,
                                                                    int64_t limit) = 0;
  virtual StatusOr<std::vector<domain::RegionRevenue>> SalesByRegion(const std::string& company_id,
                                                                     const std::string& from,
                                                                     const std::string& to) = 0;
  // Live payments received (in), and payments made and expenses (out), per month that has any.
  virtual StatusOr<std::vector<domain::MonthCash>> CashByMonth(const std::string& company_id,
                                                               const std::string& from,
                                                               const std::string& to) = 0;
  // The date of the earliest live payment or expense.
  virtual StatusOr<std::optional<std::string>> FirstCashDate(const std::string& company_id) = 0;
  // Balances above 0 of live sale invoices neither "Draft", "Void", "Cancelled" nor "Paid",
  // summed per due date.
  virtual StatusOr<std::vector<domain::DueBalance>> ReceivablesByDueDate(
      const std::string& company_id) = 0;
  // Recurring invoices (sql_store_recurring.cc), in the order they were made. Every change is
  // written with its `activity` in one transaction.
  virtual StatusOr<std::vector<domain::RecurringInvoice>> ListRecurringInvoices(
      const std::string& company_id) = 0;
  virtual StatusOr<std::optional<domain::RecurringInvoice>> FindRecurringInvoice(
      const std::string& company_id, const std::string& id) = 0;
  virtual Status CreateRecurringInvoice(const domain::RecurringInvoice& recurring,
                                        const domain::ActivityEntry& activity) = 0;
  // Writes what the owner decides (not the issue counters) provided the stored revision is still
  // `recurring.revision`; CONFLICT when it changed meanwhile, NOT_FOUND when there is none.
  virtual Status UpdateRecurringInvoice(const domain::RecurringInvoice& recurring,
                                        const domain::ActivityEntry& activity) = 0;
  // NOT_FOUND when the company has no such template.
  virtual Status DeleteRecurringInvoice(const std::string& company_id, const std::string& id,
                                        const domain::ActivityEntry& activity) = 0;
  // Active templates of every company whose next issue is on or before `today`.
  virtual StatusOr<std::vector<domain::DueRecurringInvoice>> ListDueRecurringInvoices(
      const std::string& today) = 0;
  // Payment gateway (sql_store_gateway.cc): the company's settings and its online transactions.
  virtual StatusOr<std::optional<domain::GatewaySettings>> FindGatewaySettings(
      const std::string& company_id) = 0;
  // Inserts or replaces the company's settings, with `activity`.
  virtual Status SaveGatewaySettings(const domain::GatewaySettings& settings,
                                     const domain::ActivityEntry& activity) = 0;
  // CONFLICT when the reference is taken already.
  virtual Status AddOnlineTransaction(const domain::OnlineTransaction& transaction) = 0;
  // The document's transactions, newest first.
  virtual StatusOr<std::vector<domain::OnlineTransaction>> ListOnlineTransactions(
      const std::string& company_id, const std::string& invoice_id) = 0;
  virtual StatusOr<std::optional<domain::OnlineTransaction>> FindOnlineTransaction(
      const std::string& reference) = 0;
  // Gives a "Pending" transaction its final status other than "Success"; false when it was not
  // pending any more.
  virtual StatusOr<bool> CloseOnlineTransaction(const std::string& reference,
                                                const std::string& status,
                                                const std::optional<std::string>& failure_reason,
                                                TimePoint at) = 0;
};

// Opens the store named by `url`: "postgresql://..." or "postgres://..." for PostgreSQL,
// "sqlite:PATH" or a plain path for SQLite. Applies pending migrations. `pool_size` bounds the
// open connections.
StatusOr<std::unique_ptr<Store>> OpenStore(const std::string& url, std::size_t pool_size);

}  // namespace lumeno::storage
