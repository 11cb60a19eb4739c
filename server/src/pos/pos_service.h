#pragma once

// The counter: looking up a scanned code, selling a bill in one call and the day's summary.
//
// A checkout is one transaction (SyncService::ApplyAll): the sale invoice with the next number of
// the company's sale-invoice series, its lines' levies and totals by the shared money code (the
// counter's prices are tax-exclusive under the standard scheme, as the till shows them), its
// payments into the company's default account, and one "Sale" movement of the stock ledger per
// tracked item. Everything is logged, so every device pulls the sale, its payments and the
// items' new stock. The invoice's paid figures and status follow its payments like any
// document's: paid when the payments cover it.
//
// Tendered and kept. The payments answered are the ones tendered; what is stored is what the
// business keeps: the change (tendered above the total) comes off the cash first, then off the
// last payments.
//
// A walk-in sale (no customer) is billed to the company's "Walk-in Customer", made with the first
// such sale.
//
// Retries. With a client request id the sale's ids follow from it: the same request sent again
// (its answer was lost) finds the sale inside the transaction and answers its receipt, so
// nothing is made twice, even when both arrive at once.
//
// Rights: creating the invoice and recording its payments are asked of the member like on every
// other path (the route needs CreateInvoice; the payments' rule asks RecordPayment). Thread-safe.

#include <nlohmann/json.hpp>
#include <string>

#include "common/clock.h"
#include "common/status.h"
#include "documents/document_drafts.h"
#include "domain/actor.h"
#include "pos/pos_request.h"
#include "records/record_service.h"
#include "storage/record_store.h"
#include "sync/sync_service.h"

namespace lumeno::pos {

inline constexpr char kWalkInCustomerName[] = "Walk-in Customer";

class PosService {
 public:
  PosService(storage::RecordStore& store, records::RecordService& records,
             documents::DocumentDrafts& drafts, sync::SyncService& sync, const Clock& clock)
      : store_(store), records_(records), drafts_(drafts), sync_(sync), clock_(clock) {}

  // GET /pos/scan/:code: the live item whose barcode (else SKU) is the code.
  StatusOr<nlohmann::json> Scan(const domain::Actor& actor, const std::string& code);
  // POST /pos/checkout: the receipt.
  StatusOr<nlohmann::json> Checkout(const domain::Actor& actor, const CheckoutRequest& request);
  // GET /pos/day-summary: the sale invoices dated `date` (not drafts, void or cancelled) and the
  // payments received that day against documents that are not void, by method. `date` empty:
  // today (UTC).
  StatusOr<nlohmann::json> DaySummary(const domain::Actor& actor, const std::string& date);

 private:
  StatusOr<std::string> DefaultAccount(const domain::Actor& actor);
  StatusOr<nlohmann::json> Receipt(const domain::Actor& actor, const std::string& invoice_id,
                                   const CheckoutRequest& request);
  std::string Today() const;

  storage::RecordStore& store_;
  records::RecordService& records_;
  documents::DocumentDrafts& drafts_;
  sync::SyncService& sync_;
  const Clock& clock_;
};

}  // namespace lumeno::pos
