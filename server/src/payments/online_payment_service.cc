/*
 * Carries a company's online payments from the gateway settings to a recorded payment. A Mobile
 * Money or card request passes ReadyToCharge and PayableInvoice, is stored as a transaction, and
 * only then goes to the gateway. The outcome returns by one of two roads, a status query made
 * while transactions are listed or a signed notification. Both meet in Apply, which closes the
 * transaction or lets Settle write the payment through the sync service. The reference ties the
 * gateway's record, the transaction and the payment together.
 */
#include "payments/online_payment_service.h"

#include <chrono>

#include "common/crypto.h"
#include "common/log.h"
#include "domain/document_rules.h"
#include "domain/validation.h"
#include "payments/gateway_rules.h"
#include "sync/record_kinds.h"

namespace lumeno::payments {
namespace {

using domain::OnlineTransaction;
using nlohmann::json;

// A request the gateway never settles is given up after a day.
constexpr auto kExpiresAfter = std::chrono::hours(24);
constexpr std::size_t kMaxKey = 200;

Status Invalid(std::string message) { return Status(ErrorCode::kValidation, std::move(message)); }

// Has three outcomes: an error for a malformed key, an empty optional for "keep what is stored",
// or the trimmed key. Blank input counts as not typed, so clearing the field in a form cannot
// erase a stored key. For example " abc " gives "abc", "a b" is refused and "   " changes nothing.
StatusOr<std::optional<std::string>> CheckedKey(const std::optional<std::string>& typed,
                                                const char* name) {
  if (!typed) return std::optional<std::string>();
  std::string key = domain::Trim(*typed);
  if (key.empty()) return std::optional<std::string>();
  if (key.size() > kMaxKey || key.find_first_of(" \t\r\n") != std::string::npos ||
      !domain::IsCleanText(key)) {
    return Invalid(std::string("The ") + name + " is not a valid key");
  }
  return std::optional<std::string>(key);
}

// Unset optional members are written as null rather than left out, so a client finds the same keys
// in each entry. The customer's e-mail and the account are not part of the answer.
json TransactionJson(const domain::OnlineTransaction& t) {
  return {{"id", t.id},
          {"initiatedAt", FormatInstant(t.initiated_at)},
          {"provider", t.provider},
          {"customerPhone", t.customer_phone ? json(*t.customer_phone) : json()},
          {"reference", t.reference},
          {"status", t.status},
          {"failureReason", t.failure_reason ? json(*t.failure_reason) : json()},
          {"amountPesewas", t.amount_pesewas}};
}

// Turns blank text into nullopt, which is how UpdateConfig lets a user clear the Mobile Money
// number or name.
std::optional<std::string> NonEmpty(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  std::string t = domain::Trim(*s);
  if (t.empty()) return std::nullopt;
  return t;
}

}  // namespace

// A company that has saved nothing yet gets the defaults of GatewaySettings instead of an error.
// The secret key shows only as a yes or no; the public key also gets a preview.
StatusOr<json> OnlinePaymentService::Config(const domain::Actor& actor) {
  auto found = store_.FindGatewaySettings(actor.company_id);
  if (!found.ok()) return found.status();
  const domain::GatewaySettings s = found->value_or(domain::GatewaySettings{});
  return json{{"paystackEnabled", s.paystack_enabled},
              {"hasPublicKey", s.public_key.has_value()},
              {"publicKeyPreview", s.public_key ? json(KeyPreview(*s.public_key)) : json()},
              {"hasSecretKey", s.sealed_secret_key.has_value()},
              {"mobileMoneyNumber", s.mobile_money_number ? json(*s.mobile_money_number) : json()},
              {"mobileMoneyName", s.mobile_money_name ? json(*s.mobile_money_name) : json()},
              {"showMomoQrOnInvoice", s.show_momo_qr_on_invoice}};
}

// Loads the whole settings record, changes the members that were sent and saves it in one go. Each
// check comes before the save, so a single invalid member leaves the stored settings as they were.
// New members should keep to that order.
Status OnlinePaymentService::UpdateConfig(const domain::Actor& actor,
                                          const GatewayConfigUpdate& u) {
  auto found = store_.FindGatewaySettings(actor.company_id);
  if (!found.ok()) return found.status();
  domain::GatewaySettings s = found->value_or(domain::GatewaySettings{});
  s.company_id = actor.company_id;
  auto public_key = CheckedKey(u.public_key, "public key");
  if (!public_key.ok()) return public_key.status();
  auto secret_key = CheckedKey(u.secret_key, "secret key");
  if (!secret_key.ok()) return secret_key.status();
  std::vector<std::string> changed;
  // The first star opens the StatusOr and the test asks whether a key was typed; the second star
  // below reads the key itself.
  if (*public_key) {
    s.public_key = **public_key;
    changed.push_back("public key");
  }
  if (*secret_key) {
    s.sealed_secret_key = secrets_.Seal(**secret_key);
    changed.push_back("secret key");
  }
  if (u.paystack_enabled) s.paystack_enabled = *u.paystack_enabled;
  if (u.show_momo_qr_on_invoice) s.show_momo_qr_on_invoice = *u.show_momo_qr_on_invoice;
  // Unlike a key, a number that is sent but blank clears the stored one. The normalised form
  // serves only as a validity test here: what is stored is the trimmed text as typed.
  if (u.mobile_money_number) {
    s.mobile_money_number = NonEmpty(u.mobile_money_number);
    if (s.mobile_money_number && !NormaliseMobileNumber(*s.mobile_money_number)) {
      return Invalid("Enter a valid Mobile Money number");
    }
  }
  if (u.mobile_money_name) {
    s.mobile_money_name = NonEmpty(u.mobile_money_name);
    if (s.mobile_money_name &&
        (s.mobile_money_name->size() > 200 || !domain::IsCleanText(*s.mobile_money_name))) {
      return Invalid("Enter a valid registered name");
    }
  }
  // The settings and their audit entry carry the same instant, so it is read from the clock once.
  s.updated_at = clock_.Now();
  std::string details = std::string("Online payments ") + (s.paystack_enabled ? "on" : "off");
  // The audit text says which keys were replaced but not their values, as in "Online payments on;
  // secret key replaced".
  for (const auto& c : changed) details += "; " + c + " replaced";
  return store_.SaveGatewaySettings(s, {NewUuid(), actor.company_id, actor.user_id, "",
                                        "PaymentSettingsUpdated", details, s.updated_at});
}

// Returns nullopt alike for a failed store read, for missing settings or key, and for a key that
// does not unseal. Only the last is logged here, so callers cannot tell the cases apart and treat
// them all as "no key".
std::optional<std::string> OnlinePaymentService::SecretOf(const std::string& company_id) {
  auto found = store_.FindGatewaySettings(company_id);
  if (!found.ok() || !found->has_value() || !(*found)->sealed_secret_key) return std::nullopt;
  auto key = secrets_.Unseal(*(*found)->sealed_secret_key);
  if (!key) LogError("payment gateway: the stored secret key of a company cannot be unsealed");
  return key;
}

// The gate in front of both ways of starting a payment. Refresh and Notify call SecretOf directly
// and do not look at the enabled switch, so payments already under way can still be completed
// after a company turns online payments off.
StatusOr<OnlinePaymentService::Ready> OnlinePaymentService::ReadyToCharge(
    const domain::Actor& actor) {
  auto found = store_.FindGatewaySettings(actor.company_id);
  if (!found.ok()) return found.status();
  if (!found->has_value() || !(*found)->paystack_enabled) {
    return Invalid("Online payments are not enabled for this company");
  }
  auto key = SecretOf(actor.company_id);
  if (!key) return Invalid("Add the Paystack secret key in the payment settings first");
  return Ready{**found, *key};
}

// Checks that the invoice can take this amount and hands the document back, so callers can read
// its number and party without loading it again. The status and currency tests come before the
// amount, so the user hears first about an invoice that cannot be paid online at all.
StatusOr<json> OnlinePaymentService::PayableInvoice(const domain::Actor& actor,
                                                    const std::string& id, int64_t amount) {
  auto doc = records_.Live(actor, "invoice", id);
  if (doc.status().code() == ErrorCode::kNotFound) {
    return Status(ErrorCode::kNotFound, "Invoice not found");
  }
  if (!doc.ok()) return doc.status();
  if (TextMember(*doc, "documentType") != "SaleInvoice") {
    return Invalid("Online payments are taken for sale invoices only");
  }
  const std::string status = TextMember(*doc, "status");
  if (status == "Void" || status == "Paid") {
    return Status(ErrorCode::kConflict,
                  "This invoice is " + std::string(status == "Void" ? "void" : "paid already"));
  }
  // A missing or null currency is accepted as GHS; only a string naming another currency is
  // refused.
  const json currency = doc->value("currencyCode", json());
  if (currency.is_string() && currency != "GHS") {
    return Invalid("Online payments are taken for invoices in GHS only");
  }
  if (amount <= 0) return Invalid("Enter a valid amount");
  const json balance = doc->value("balancePesewas", json());
  // Amounts are whole pesewas. With a balance of 5000, a request for 5000 passes and 5001 is
  // refused. A balance that is absent or not an integer refuses any amount, and testing that first
  // keeps get() from throwing.
  if (!balance.is_number_integer() || amount > balance.get<int64_t>()) {
    return Invalid("Amount exceeds outstanding balance");
  }
  return doc;
}

// Picks the account in one pass: one marked isDefault wins at once, otherwise the first of type
// Bank, otherwise the first in the list. Given Cash, Bank A and Bank B with no default, Cash is
// held first, Bank A replaces it and Bank B does not replace Bank A.
StatusOr<std::string> OnlinePaymentService::DefaultAccount(const domain::Actor& actor) {
  const sync::RecordKind* kind = sync::FindRecordKind("accounts");
  records::ListRequest request;
  request.page_size = records::RecordService::kMaxPageSize;
  auto accounts = records_.List(actor, *kind, request);
  if (!accounts.ok()) return accounts.status();
  // Points into accounts->records, so it is valid only while that list lives and is not changed.
  const json* chosen = nullptr;
  for (const auto& a : accounts->records) {
    if (a.value("isDefault", json()) == true) return a["id"].get<std::string>();
    if (chosen == nullptr ||
        (TextMember(a, "type") == "Bank" && TextMember(*chosen, "type") != "Bank")) {
      chosen = &a;
    }
  }
  if (chosen == nullptr) return Invalid("Create an account to receive online payments first");
  return (*chosen)["id"].get<std::string>();
}

// All input is checked before the transaction is stored, so a rejected request leaves no row
// behind. From the store call on, a failure has to close that row instead of just returning.
StatusOr<json> OnlinePaymentService::InitiateMomo(const domain::Actor& actor,
                                                  const MomoRequest& r) {
  auto ready = ReadyToCharge(actor);
  if (!ready.ok()) return ready.status();
  auto doc = PayableInvoice(actor, r.invoice_id, r.amount_pesewas);
  if (!doc.ok()) return doc.status();
  if (domain::Trim(r.customer_phone).empty()) return Invalid("Enter customer phone number");
  // The normalised number, not the typed one, is used from here on: for finding the network, in
  // the stored row, in the charge and in the message to the user.
  const auto phone = NormaliseMobileNumber(r.customer_phone);
  if (!phone) return Invalid("Enter a valid Ghana Mobile Money number");
  if (r.account_id.empty()) return Invalid("Please select an account");
  // An account that does not exist reads as a selection mistake, while other failures, such as one
  // in the store, pass through unchanged.
  if (auto account = records_.Live(actor, "account", r.account_id); !account.ok()) {
    return account.status().code() == ErrorCode::kNotFound ? Invalid("Please select an account")
                                                           : account.status();
  }
  domain::OnlineTransaction t;
  t.id = NewUuid();
  t.company_id = actor.company_id;
  t.invoice_id = r.invoice_id;
  // The gateway gets this reference with the charge, and status queries and notifications name the
  // payment by it, so it must differ for each attempt, even on the same invoice.
  t.reference = "lumeno-" + NewUuid();
  t.provider = MobileNetwork(*phone);
  t.customer_phone = *phone;
  t.account_id = r.account_id;
  t.amount_pesewas = r.amount_pesewas;
  t.initiated_by_user_id = actor.user_id;
  t.initiated_at = clock_.Now();
  // Stored before the gateway is called, so a confirmation that comes back fast finds it.
  LUMENO_RETURN_IF_ERROR(store_.AddOnlineTransaction(t));
  std::string email;
  // The party is looked up only for its e-mail. If that fails, the address stays empty and the
  // fallback is sent below, so a customer without an address does not stop the payment.
  if (auto party = records_.Live(actor, "party", TextMember(*doc, "partyId")); party.ok()) {
    email = TextMember(*party, "email");
  }
  ChargeRequest charge{t.reference,
                       t.amount_pesewas,
                       IsEmailAddress(email) ? email : fallback_email_,
                       r.invoice_id,
                       TextMember(*doc, "invoiceNumber"),
                       *phone,
                       t.provider};
  auto answer = gateway_.ChargeMobileMoney(ready->secret_key, charge);
  // A call that failed and an answer of "failed" end the same way: the row is closed as Failed
  // with the reason, and Transactions, which asks only after Pending rows, leaves it alone. The
  // result of closing is ignored so that the user still hears why the prompt was not sent.
  if (!answer.ok() || answer->status == "failed") {
    const std::string reason = answer.ok() ? answer->display_text : answer.status().message();
    (void)store_.CloseOnlineTransaction(t.reference, "Failed", reason, clock_.Now());
    if (!answer.ok()) return answer.status();
    return Status(ErrorCode::kDeliveryFailed, "The Mobile Money prompt could not be sent" +
                                                  (reason.empty() ? "" : ": " + reason));
  }
  std::string display = answer->display_text;
  // The gateway's text goes to the user only when it is present, clean and at most 300 bytes long;
  // otherwise a sentence of our own takes its place.
  if (display.empty() || display.size() > 300 || !domain::IsCleanText(display)) {
    display = "Prompt sent to " + *phone + ". Ask the customer to approve it on their phone.";
  }
  return json{{"displayStatus", display}, {"reference", t.reference}};
}

// Follows the same steps as InitiateMomo with two differences: the customer's e-mail must be
// typed, with no fallback, and the account may be left out.
StatusOr<json> OnlinePaymentService::InitiateCard(const domain::Actor& actor,
                                                  const CardRequest& r) {
  auto ready = ReadyToCharge(actor);
  if (!ready.ok()) return ready.status();
  auto doc = PayableInvoice(actor, r.invoice_id, r.amount_pesewas);
  if (!doc.ok()) return doc.status();
  const std::string email = domain::Trim(r.customer_email);
  if (email.empty()) return Invalid("Enter customer email");
  if (!IsEmailAddress(email)) return Invalid("Enter a valid customer email");
  std::string account_id;
  if (r.account_id && !r.account_id->empty()) {
    auto account = records_.Live(actor, "account", *r.account_id);
    if (!account.ok()) return Invalid("Please select an account");
    account_id = *r.account_id;
  } else {
    // The default is resolved now and stored with the transaction, so a later change of default
    // account does not move a payment already begun.
    auto chosen = DefaultAccount(actor);
    if (!chosen.ok()) return chosen.status();
    account_id = *chosen;
  }
  domain::OnlineTransaction t;
  t.id = NewUuid();
  t.company_id = actor.company_id;
  t.invoice_id = r.invoice_id;
  t.reference = "lumeno-" + NewUuid();
  t.provider = "card";
  t.customer_email = email;
  t.account_id = account_id;
  t.amount_pesewas = r.amount_pesewas;
  t.initiated_by_user_id = actor.user_id;
  t.initiated_at = clock_.Now();
  LUMENO_RETURN_IF_ERROR(store_.AddOnlineTransaction(t));
  // Phone and provider stay empty because StartCardPayment does not send them.
  ChargeRequest charge{
      t.reference, t.amount_pesewas, email, r.invoice_id, TextMember(*doc, "invoiceNumber"), "",
      ""};
  auto answer = gateway_.StartCardPayment(ready->secret_key, charge);
  // Only an https page is handed on: the client opens it in a new window.
  if (answer.ok() && answer->authorization_url.rfind("https://", 0) != 0) {
    LogError("payment gateway: a card link that is not https was refused");
    answer = Status(ErrorCode::kDeliveryFailed, "Failed to initiate card payment");
  }
  // A refused link was turned into an error status above, so it shares this path with a failed
  // call, and in both cases the stored row is closed.
  if (!answer.ok()) {
    (void)store_.CloseOnlineTransaction(t.reference, "Failed", answer.status().message(),
                                        clock_.Now());
    return answer.status();
  }
  return json{{"authorizationUrl", answer->authorization_url}, {"reference", t.reference}};
}

// Reads the list, asks the gateway about each Pending row, then reads the list again. Looking at
// an invoice's transactions can therefore record a payment, which covers a notification that never
// arrived.
StatusOr<json> OnlinePaymentService::Transactions(const domain::Actor& actor,
                                                  const std::string& invoice_id) {
  auto doc = records_.Live(actor, "invoice", invoice_id);
  if (!doc.ok()) {
    return doc.status().code() == ErrorCode::kNotFound
               ? Status(ErrorCode::kNotFound, "Invoice not found")
               : doc.status();
  }
  auto listed = store_.ListOnlineTransactions(actor.company_id, invoice_id);
  if (!listed.ok()) return listed.status();
  bool asked = false;
  std::optional<std::string> key;
  for (const auto& t : *listed) {
    if (t.status != "Pending") continue;
    // The key is fetched at the first Pending row and reused, so a list without any needs no
    // unsealing. Without a key the loop ends and the stored state is shown as it is.
    if (!key) key = SecretOf(actor.company_id);
    if (!key) break;
    // A gateway that cannot be reached leaves the transaction pending for the next poll.
    if (auto s = Refresh(t, *key); !s.ok()) LogError("online payment refresh: " + s.message());
    asked = true;
  }
  // Refresh changes the store, not the copies in this list, so the list is read again. That has to
  // wait until the loop is over, because the loop's references point into it.
  if (asked) listed = store_.ListOnlineTransactions(actor.company_id, invoice_id);
  if (!listed.ok()) return listed.status();
  json out = json::array();
  for (const auto& t : *listed) out.push_back(TransactionJson(t));
  return out;
}

// The gateway is asked before the age is looked at, so a payment completed late is still applied
// however old the request is. Only one still pending can expire: at 23 hours 59 minutes it is left
// alone, at 24 hours exactly it is closed as Expired.
Status OnlinePaymentService::Refresh(const domain::OnlineTransaction& t, const std::string& key) {
  auto reported = gateway_.Query(key, t.reference);
  if (!reported.ok()) return reported.status();
  if (OurStatus(reported->status) == "Pending") {
    if (clock_.Now() - t.initiated_at < kExpiresAfter) return Status::Ok();
    auto closed = store_.CloseOnlineTransaction(t.reference, "Expired", std::nullopt, clock_.Now());
    return closed.status();
  }
  return Apply(t, *reported);
}

// The meeting point of status queries and notifications. A pending report changes nothing, a
// failure closes the row under the status OurStatus gives, and a success goes on to Settle once
// currency and amount agree.
Status OnlinePaymentService::Apply(const domain::OnlineTransaction& t,
                                   const GatewayTransaction& reported) {
  const std::string status = OurStatus(reported.status);
  if (status == "Pending") return Status::Ok();
  if (status != "Success") {
    std::optional<std::string> reason;
    // The gateway's explanation is kept only when it is clean and at most 200 bytes long;
    // otherwise the row is closed without a reason.
    if (!reported.gateway_response.empty() && reported.gateway_response.size() <= 200 &&
        domain::IsCleanText(reported.gateway_response)) {
      reason = reported.gateway_response;
    }
    return store_.CloseOnlineTransaction(t.reference, status, reason, clock_.Now()).status();
  }
  // The amount must match exactly: if 5000 pesewas were requested and 4900 are reported, the row
  // is closed as Failed and no payment is written.
  if (reported.currency != "GHS" || reported.amount_pesewas != t.amount_pesewas) {
    LogError("online payment " + t.reference + ": the gateway reports another amount or currency");
    return store_
        .CloseOnlineTransaction(t.reference, "Failed",
                                std::string("The amount paid differs from the request"),
                                clock_.Now())
        .status();
  }
  return Settle(t, reported.amount_pesewas);
}

// Chooses in whose name the payment is recorded; Settle also uses that user to read the invoice
// and to apply the change. A failed membership lookup is returned as an error and does not fall
// through to the owner.
StatusOr<domain::Actor> OnlinePaymentService::ActorFor(const domain::OnlineTransaction& t) {
  if (t.initiated_by_user_id) {
    auto member = memberships_.FindMembership(*t.initiated_by_user_id, t.company_id);
    if (!member.ok()) return member.status();
    if (member->has_value() && (*member)->is_active) {
      return domain::Actor{*t.initiated_by_user_id, t.company_id};
    }
  }
  // Payments nobody in the company asked for (the public page), or asked for by someone who has
  // left since, are recorded in the owner's name.
  auto team = team_store_.ListTeam(t.company_id);
  if (!team.ok()) return team.status();
  for (const auto& m : *team) {
    if (m.role == domain::Role::kOwner && m.is_active)
      return domain::Actor{m.user_id, t.company_id};
  }
  return Status(ErrorCode::kInternal, "The company has no owner");
}

// Builds the payment record and hands it to the sync service with a callback that marks the
// transaction settled. An error from ActorFor or DefaultAccount returns before anything is
// written, so a row still Pending is tried again at the next poll.
Status OnlinePaymentService::Settle(const domain::OnlineTransaction& t, int64_t amount) {
  auto actor = ActorFor(t);
  if (!actor.ok()) return actor.status();
  auto doc = records_.Live(*actor, "invoice", t.invoice_id);
  if (!doc.ok() || TextMember(*doc, "status") == "Void") {
    LogError("online payment " + t.reference + " confirmed for an invoice that is gone or void");
    return store_
        .CloseOnlineTransaction(t.reference, "Failed",
                                std::string("Paid after the invoice was voided: record it by hand"),
                                clock_.Now())
        .status();
  }
  // Transactions that Notify creates for the public page carry no account, so the default is
  // looked up at this point.
  std::string account_id = t.account_id.value_or("");
  if (account_id.empty()) {
    auto chosen = DefaultAccount(*actor);
    if (!chosen.ok()) return chosen.status();
    account_id = *chosen;
  }
  const std::string now = FormatInstant(clock_.Now());
  const std::string payment_id = NewUuid();
  json payment = {{"direction", "In"},
                  {"partyId", (*doc)["partyId"]},
                  {"invoiceId", t.invoice_id},
                  {"accountId", account_id},
                  {"amountPesewas", amount},
                  {"paymentDate", now.substr(0, 10)},
                  {"paymentMethod", t.provider == "card" ? "Card" : "MobileMoney"},
                  {"referenceNumber", t.reference},
                  {"notes", "Paystack"},
                  {"createdByUserId", actor->user_id},
                  {"createdAt", now},
                  {"updatedAt", now}};
  // Tells a replay apart from other failures of ApplyAll, whose status alone would not show which
  // kind of conflict occurred.
  bool settled_before = false;
  const std::string reference = t.reference;
  const TimePoint at = clock_.Now();
  // The callback holds this function's locals by reference, so it has to run before Settle
  // returns. It claims the transaction for this payment_id; when the claim fails, the error it
  // returns keeps a second payment from being written.
  sync::SyncService::LocalChange change{"payment",
                                        payment_id,
                                        sync::Operation::kCreate,
                                        std::move(payment),
                                        [&](storage::SyncTransaction& tx, json&) {
                                          if (tx.SettleOnlineTransaction(reference, payment_id, at))
                                            return Status::Ok();
                                          settled_before = true;
                                          return Status(ErrorCode::kConflict,
                                                        "The payment is recorded already");
                                        },
                                        /*authorized=*/true};
  Status applied = sync_.ApplyAll(*actor, {change});
  if (settled_before) return Status::Ok();  // a replay: recorded once, nothing more to do
  return applied;
}

// A notification names an invoice but no company and comes with no actor, so the invoice is looked
// up directly in the sync store. A deleted invoice counts as unknown.
StatusOr<std::string> OnlinePaymentService::CompanyOfInvoice(const std::string& invoice_id) {
  std::optional<std::string> company;
  LUMENO_RETURN_IF_ERROR(sync_store_.RunSyncTransaction([&](storage::SyncTransaction& tx) {
    auto doc = tx.Find("invoice", invoice_id);
    if (doc && !doc->is_deleted) company = doc->company_id;
    return Status::Ok();
  }));
  if (!company) return Status(ErrorCode::kUnauthorized, "Unknown payment");
  return *company;
}

// The body has to be parsed before it can be verified, because the company whose key checks the
// signature is found through the reference or invoice inside it. Until the signature matches, the
// contents serve only for that lookup and nothing is written; keep any new write below that check.
Status OnlinePaymentService::Notify(std::string_view body, std::string_view signature) {
  const Status refused(ErrorCode::kUnauthorized, "The notification's signature is not valid");
  auto note = ParseNotification(body);
  if (!note) return Status(ErrorCode::kBadRequest, "Unreadable notification");
  auto known = store_.FindOnlineTransaction(note->transaction.reference);
  if (!known.ok()) return known.status();
  std::string company_id;
  if (known->has_value()) {
    company_id = (*known)->company_id;
  } else {
    // A payment made on the public payment page: the service learns of it here first.
    if (note->transaction.invoice_id.empty()) return refused;
    // Any failure of the lookup gives the same answer as a wrong signature, so the reply does not
    // reveal whether the invoice exists.
    auto company = CompanyOfInvoice(note->transaction.invoice_id);
    if (!company.ok()) return refused;
    company_id = *company;
  }
  auto key = SecretOf(company_id);
  // The signature is checked against the body as received; JSON that was parsed and written out
  // again could differ in bytes and fail.
  if (!key || !SignatureMatches(*key, body, signature)) {
    LogInfo("payment gateway notification refused: bad signature");
    return refused;
  }
  // Other events are answered with Ok once their signature matches, though nothing is done with
  // them.
  if (note->event != "charge.success" && note->event != "charge.failed") return Status::Ok();
  domain::OnlineTransaction t;
  if (known->has_value()) {
    t = **known;
  } else {
    // A failed charge that was never stored leaves nothing to close, so it is acknowledged without
    // creating a row.
    if (note->event != "charge.success") return Status::Ok();
    t.id = NewUuid();
    t.company_id = company_id;
    t.invoice_id = note->transaction.invoice_id;
    t.reference = note->transaction.reference;
    t.provider = note->transaction.channel == "card" ? "card" : note->transaction.channel;
    t.amount_pesewas = note->transaction.amount_pesewas;
    t.initiated_at = clock_.Now();
    Status added = store_.AddOnlineTransaction(t);
    // A conflict means the row is there already, for instance because the same notification is
    // being handled twice at once. Both go on to Apply, and the claim in Settle lets only one of
    // them record the payment.
    if (!added.ok() && added.code() != ErrorCode::kConflict) return added;
  }
  return Apply(t, note->transaction);
}

}  // namespace lumeno::payments
