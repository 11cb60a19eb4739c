/*
 * Finds an item by its code, turns a checkout into an invoice with its payments, and adds up a
 * day's takings. Checkout collects its changes in order (the walk-in customer if there is none
 * yet, the invoice, the payments) and hands them to sync_.ApplyAll in one call; the invoice's
 * prepare step takes the number and records the stock sold. With a client request id the record
 * ids are derived from it, so a repeat meets the first sale, and Receipt then answers from the
 * stored invoice.
 */
#include "pos/pos_service.h"

#include <algorithm>
#include <map>

#include "common/crypto.h"
#include "documents/document_save.h"
#include "domain/recurring_schedule.h"
#include "items/stock_service.h"

namespace lumeno::pos {
namespace {

using nlohmann::json;

// An id in the form of a UUID that follows from its parts (a retried sale finds its own records).
std::string DerivedId(const std::string& parts) {
  // Takes the first 32 of the hash's 64 hex digits, split 8-4-4-4-12. The callers' texts must stay
  // as they are: with a changed prefix or separator a retry would no longer meet its first sale,
  // and each company would get a second walk-in customer.
  const std::string h = Sha256Hex(parts);
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) +
         "-" + h.substr(20, 12);
}

// An absent or non-integer figure reads as 0, so one odd record does not stop a receipt or a day's
// sum.
int64_t Figure(const json& record, const char* key) {
  auto it = record.find(key);
  return it != record.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

// What is kept of each tendered payment: the change comes off the cash first, then off the last
// payments.
std::vector<int64_t> KeptAmounts(const std::vector<TenderedPayment>& tendered, int64_t total) {
  std::vector<int64_t> kept;
  int64_t sum = 0;
  for (const auto& p : tendered) {
    kept.push_back(p.amount_pesewas);
    sum += p.amount_pesewas;
  }
  // Zero when the payments do not reach the total; they are then kept in full and the sale is part
  // paid.
  int64_t change = std::max<int64_t>(0, sum - total);
  for (bool cash_pass : {true, false}) {
    for (std::size_t i = kept.size(); i-- > 0 && change > 0;) {
      // The first pass touches only cash, the second only the rest. For a total of 700 with 500 by
      // card and 500 in cash, the change of 300 leaves 500 and 200. With 800 by card and 100 in
      // cash, the change of 200 uses up the cash and takes 100 off the card, leaving 700.
      if (cash_pass != (tendered[i].method == "Cash")) continue;
      const int64_t off = std::min(kept[i], change);
      kept[i] -= off;
      change -= off;
    }
  }
  return kept;
}

// Phrases the sale as the body of an invoice request, so that BuildDocument works out the totals.
// A line without an item carries a null itemId.
json SaleRequest(const CheckoutRequest& r, const std::string& party_id, const std::string& today) {
  json lines = json::array();
  for (const auto& l : r.lines) {
    lines.push_back({{"itemId", l.item_id ? json(*l.item_id) : json()},
                     {"description", l.description},
                     {"quantity", l.quantity},
                     {"unitPricePesewas", l.unit_price_pesewas},
                     {"discountPesewas", l.discount_pesewas},
                     {"taxRate", l.tax_rate}});
  }
  json body = {{"documentType", "SaleInvoice"},
               {"partyId", party_id},
               {"invoiceDate", today},
               {"dueDate", today},
               {"discountPesewas", r.discount_pesewas},
               {"lineItems", std::move(lines)}};
  if (r.notes) body["notes"] = *r.notes;
  return body;
}

}  // namespace

// Keeps the YYYY-MM-DD part, the form in which DaySummary compares invoice and payment dates.
std::string PosService::Today() const { return FormatInstant(clock_.Now()).substr(0, 10); }

StatusOr<json> PosService::Scan(const domain::Actor& actor, const std::string& code) {
  if (code.empty()) return NotFound("Item not found");
  // The barcode is tried first, so a code that is one item's barcode and another's SKU finds the
  // former. Among several matches in one field the first by name is taken.
  for (const char* field : {"barcode", "sku"}) {
    storage::RecordListQuery q;
    q.company_id = actor.company_id;
    q.entity_type = "item";
    q.conditions = {{field, storage::RecordCondition::Op::kEquals, code}};
    q.order = {{"name"}};
    q.limit = 1;
    auto found = store_.ListSyncRecords(q);
    if (!found.ok()) return found.status();
    if (found->records.empty()) continue;
    const json item = json::parse(found->records.front().payload);
    // The type of taxRate is tested first because value() with a text default throws when the
    // stored value is of another type, such as null.
    return json{{"itemId", item["id"]},
                {"description", item.value("name", "")},
                {"salePricePesewas", Figure(item, "salePricePesewas")},
                {"taxRate", item.value("taxRate", json("Standard")).is_string()
                                ? item.value("taxRate", "Standard")
                                : std::string("Standard")}};
  }
  return NotFound("Item not found");
}

StatusOr<std::string> PosService::DefaultAccount(const domain::Actor& actor) {
  storage::RecordListQuery q;
  q.company_id = actor.company_id;
  q.entity_type = "account";
  auto accounts = store_.ListSyncRecords(q);
  if (!accounts.ok()) return accounts.status();
  for (const auto& record : accounts->records) {
    const json a = json::parse(record.payload);
    // Compared as JSON, so a missing flag reads as null and does not match. If several accounts
    // carry the flag, the first one listed is taken.
    if (a.value("isDefault", json()) == true) return a["id"].get<std::string>();
  }
  return ValidationError(
      "No default account is set: counter sales are paid into the default account");
}

StatusOr<json> PosService::Checkout(const domain::Actor& actor, const CheckoutRequest& request) {
  // The company is part of the hashed text, so the same request id in two companies gives two
  // separate sales. Without a request id each call makes a new sale.
  const std::string invoice_id =
      request.client_request_id
          ? DerivedId("pos-sale\n" + actor.company_id + "\n" + *request.client_request_id)
          : NewUuid();
  auto account = DefaultAccount(actor);
  if (!account.ok()) return account.status();

  std::vector<sync::SyncService::LocalChange> changes;
  std::string party_id;
  if (request.party_id) {
    auto party = records_.Live(actor, "party", *request.party_id);
    if (party.status().code() == ErrorCode::kNotFound) return NotFound("Customer not found");
    if (!party.ok()) return party.status();
    party_id = *request.party_id;
  } else {
    // The id depends on the company alone, so sales without a customer share one record: the first
    // creates it and later ones find it.
    party_id = DerivedId("pos-walk-in\n" + actor.company_id);
    auto party = records_.Live(actor, "party", party_id);
    if (!party.ok() && party.status().code() != ErrorCode::kNotFound) return party.status();
    if (!party.ok()) {
      const std::string now = FormatInstant(clock_.Now());
      sync::SyncService::LocalChange walk_in{"party",
                                             party_id,
                                             sync::Operation::kCreate,
                                             {{"name", kWalkInCustomerName},
                                              {"type", "Customer"},
                                              {"createdAt", now},
                                              {"updatedAt", now}},
                                             nullptr};
      walk_in.authorized = true;  // the service's own record, whoever rings up the first sale
      changes.push_back(std::move(walk_in));
    }
  }

  auto context = drafts_.Context(actor);
  if (!context.ok()) return context.status();
  // Both are switched off whatever Context returned, and this has to happen before BuildDocument
  // reads them.
  context->flat_rate = false;
  context->tax_inclusive = false;
  const std::string today = Today();
  auto doc = documents::BuildDocument(SaleRequest(request, party_id, today), nullptr, *context,
                                      "pending", actor.user_id);
  if (!doc.ok()) return doc.status();
  (*doc)["id"] = invoice_id;
  (*doc)["status"] = "Sent";
  // The total comes from the built document, not from the client; KeptAmounts works out the change
  // against it.
  const int64_t total = Figure(*doc, "totalPesewas");

  // Lines of the same item are added up, so the item is written once and gets one movement: lines
  // of 2 and 3 give a single -5.
  std::map<std::string, int64_t> sold;  // quantity per item
  for (const auto& l : request.lines) {
    if (l.item_id) sold[*l.item_id] += l.quantity;
  }
  sync::SyncService::LocalChange sale = documents::DocumentDrafts::NewDocument(actor, *doc);
  // The member's right is CreateInvoice, asked by the route: a counter sale is issued as it is
  // made, so the right to send a draft is not asked. Its payments ask RecordPayment.
  sale.authorized = true;
  bool replayed = false;
  const TimePoint now = clock_.Now();
  // Wraps the prepare step that NewDocument supplied: take_number holds a copy of it, made before
  // the assignment replaces it. The other captures are references to locals of this call, so the
  // step must run before Checkout returns, as it does within ApplyAll.
  sale.prepare = [&, take_number = sale.prepare](storage::SyncTransaction& tx,
                                                 json& record) -> Status {
    // Looked up before anything else, so a repeat takes neither a number nor stock.
    if (tx.Find("invoice", invoice_id)) {
      replayed = true;  // the same request made the sale first
      return Status(ErrorCode::kConflict, "The sale was made already");
    }
    LUMENO_RETURN_IF_ERROR(take_number(tx, record));
    const std::string number = record["invoiceNumber"].get<std::string>();
    for (const auto& [item_id, quantity] : sold) {
      auto row = tx.Find("item", item_id);
      // An item of another company is answered like a missing one. Either way the error ends the
      // step, and with it the sale.
      if (!row || row->is_deleted || row->company_id != actor.company_id) {
        return NotFound("Item not found");
      }
      json item = json::parse(row->payload);
      // An item without tracked stock still has to exist, but gets no write and no movement.
      if (!items::TracksStock(item)) continue;
      item["updatedAt"] = FormatInstant(now);
      row->payload = item.dump();
      tx.Write(*row, "update", "", now);  // devices pull the item with its new stock
      tx.AddStockMovement({NewUuid(), actor.company_id, item_id, "Sale", -quantity,
                           "Sale " + number, actor.user_id, now});
    }
    return Status::Ok();
  };
  changes.push_back(std::move(sale));

  const std::vector<int64_t> kept = KeptAmounts(request.payments, total);
  const std::string stamp = FormatInstant(now);
  for (std::size_t i = 0; i < request.payments.size(); ++i) {
    // A payment that went back entirely as change leaves no record.
    if (kept[i] <= 0) continue;
    const TenderedPayment& p = request.payments[i];
    json payment = {{"direction", "In"},         {"partyId", party_id},
                    {"invoiceId", invoice_id},   {"accountId", *account},
                    {"amountPesewas", kept[i]},  {"paymentDate", today},
                    {"paymentMethod", p.method}, {"createdByUserId", actor.user_id},
                    {"createdAt", stamp},        {"updatedAt", stamp}};
    if (p.reference_number) payment["referenceNumber"] = *p.reference_number;
    // The position in the request tells the payments of one sale apart, so two equal cash payments
    // still get different ids, and a retry derives the same ones again.
    const std::string id = request.client_request_id
                               ? DerivedId(invoice_id + "\npayment\n" + std::to_string(i))
                               : NewUuid();
    changes.push_back({"payment", id, sync::Operation::kCreate, std::move(payment), nullptr});
  }

  const Status applied = sync_.ApplyAll(actor, changes);
  // A repeat fails in ApplyAll with the conflict raised by the prepare step. The replayed flag
  // tells it from real failures, so the caller gets the first sale's receipt instead of an error.
  if (!applied.ok() && !replayed) return applied;
  return Receipt(actor, invoice_id, request);
}

// Lines and totals come from the stored invoice, but the payments come from the request as
// tendered, because the payment records hold only what was kept. For a total of 700 and 1000 in
// cash the receipt shows 1000 paid and 300 change, while the record says 700.
StatusOr<json> PosService::Receipt(const domain::Actor& actor, const std::string& invoice_id,
                                   const CheckoutRequest& request) {
  auto doc = records_.Live(actor, "invoice", invoice_id);
  if (!doc.ok()) return doc.status();
  json lines = json::array();
  for (const auto& l : doc->value("lineItems", json::array())) {
    lines.push_back({{"description", l.value("description", json(""))},
                     {"quantity", l.value("quantity", json(0))},
                     {"totalPesewas", Figure(l, "totalPesewas")}});
  }
  json payments = json::array();
  int64_t paid = 0;
  for (const auto& p : request.payments) {
    payments.push_back({{"method", p.method}, {"amountPesewas", p.amount_pesewas}});
    paid += p.amount_pesewas;
  }
  const int64_t total = Figure(*doc, "totalPesewas");
  return json{{"invoiceId", invoice_id},
              {"invoiceNumber", (*doc)["invoiceNumber"]},
              {"status", (*doc)["status"]},
              {"createdAt", (*doc)["createdAt"]},
              {"lineItems", std::move(lines)},
              {"subtotalPesewas", Figure(*doc, "subtotalPesewas")},
              {"discountPesewas", Figure(*doc, "discountPesewas")},
              {"vatPesewas", Figure(*doc, "vatPesewas")},
              {"nhilPesewas", Figure(*doc, "nhilPesewas")},
              {"getfundPesewas", Figure(*doc, "getfundPesewas")},
              {"covidLevyPesewas", Figure(*doc, "covidLevyPesewas")},
              {"totalPesewas", total},
              {"payments", std::move(payments)},
              {"paidPesewas", paid},
              {"changePesewas", std::max<int64_t>(0, paid - total)}};
}

StatusOr<json> PosService::DaySummary(const domain::Actor& actor, const std::string& date) {
  const std::string day = date.empty() ? Today() : date;
  if (!domain::ParseCalendarDate(day)) return ValidationError("date must be YYYY-MM-DD");

  storage::RecordListQuery sales;
  sales.company_id = actor.company_id;
  sales.entity_type = "invoice";
  // Nothing here singles out the counter, so every sale invoice dated that day is counted, however
  // it was made.
  sales.conditions = {{"documentType", storage::RecordCondition::Op::kEquals, "SaleInvoice"},
                      {"invoiceDate", storage::RecordCondition::Op::kEquals, day}};
  auto invoices = store_.ListSyncRecords(sales);
  if (!invoices.ok()) return invoices.status();
  int64_t count = 0, total = 0, vat = 0;
  for (const auto& record : invoices->records) {
    const json doc = json::parse(record.payload);
    const std::string status = doc.value("status", "");
    if (status == "Draft" || status == "Void" || status == "Cancelled") continue;
    ++count;
    total += Figure(doc, "totalPesewas");
    vat += Figure(doc, "vatPesewas");
  }

  storage::RecordListQuery received;
  received.company_id = actor.company_id;
  received.entity_type = "payment";
  // Payments are picked by the day they were received. One taken today for an older invoice counts
  // here but not in the sales total, so the two sides need not agree.
  received.conditions = {{"direction", storage::RecordCondition::Op::kEquals, "In"},
                         {"paymentDate", storage::RecordCondition::Op::kEquals, day}};
  received.joins = {{"document", "invoice", "invoiceId"}};
  // The only extra field, hence the first and only entry read from record.extras below.
  received.extra_fields = {"document.status"};
  auto payments = store_.ListSyncRecords(received);
  if (!payments.ok()) return payments.status();
  int64_t cash = 0, momo = 0, card = 0, other = 0;
  for (const auto& record : payments->records) {
    // Taken against a document, which was not voided since.
    const auto& document_status = record.extras.front();
    // A payment without a document status is left out, so money received without an invoice does
    // not show up here.
    if (!document_status || *document_status == "Void") continue;
    const json p = json::parse(record.payload);
    const int64_t amount = Figure(p, "amountPesewas");
    // The conditional below picks one of the four counters itself, which can be added to because
    // all are int64_t variables. BankTransfer, an unknown method and an absent one go to other.
    const std::string method = p.value("paymentMethod", "");
    (method == "Cash"          ? cash
     : method == "MobileMoney" ? momo
     : method == "Card"        ? card
                               : other) += amount;
  }
  return json{{"date", day},           {"totalTransactions", count}, {"totalSalesPesewas", total},
              {"cashPesewas", cash},   {"momoMoneyPesewas", momo},   {"cardPesewas", card},
              {"otherPesewas", other}, {"totalVatPesewas", vat}};
}

}  // namespace lumeno::pos
