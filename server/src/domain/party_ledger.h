#pragma once

// A party's account with the company, from the documents and payments the service holds. Pure
// arithmetic, no storage: the caller hands in the party's ledger rows. The rules are written out
// with a worked example in docs/party-ledger.md.
//
// Every row is a debit (the party owes the company more) or a credit (it owes less), on the sales
// side (sale invoices, credit notes, payments in) or the purchase side (purchase bills, debit
// notes, payments out); a payment against a document takes its document's side. The opening
// balance is a debit on the sales side for customers ("Customer", "Both") and a credit on the
// purchase side for vendors. Void and cancelled documents and the types that move no money
// (estimates, orders, delivery challans) are left out. All sums are checked for overflow.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/status.h"

namespace lumeno::domain {

// One live document or payment of the party, as storage reads it.
struct LedgerRow {
  enum class Kind { kDocument, kPayment };
  Kind kind = Kind::kDocument;
  std::string id;
  std::string party_id;
  std::string date;            // YYYY-MM-DD: the document's or the payment's date
  int64_t amount_pesewas = 0;  // document total or payment amount
  std::string created_at;      // orders rows of the same date
  // Documents.
  std::string document_type;
  std::string status;
  std::string number;
  // Payments.
  std::string direction;  // "In" or "Out"
  std::optional<std::string> reference;
  std::optional<std::string> linked_document_type;
  std::optional<std::string> linked_document_number;
};

struct PartyFigures {
  int64_t receivable_pesewas = 0;  // sales side: debits less credits
  int64_t payable_pesewas = 0;     // purchase side: credits less debits
  int64_t balance_pesewas = 0;     // receivable less payable
};

struct StatementEntry {
  std::string date;
  std::string type;
  std::string description;
  int64_t debit_pesewas = 0;
  int64_t credit_pesewas = 0;
  int64_t running_balance_pesewas = 0;
};

struct PartyStatement {
  std::string from_date;
  std::string to_date;
  int64_t opening_balance_pesewas = 0;
  int64_t total_debit_pesewas = 0;
  int64_t total_credit_pesewas = 0;
  int64_t closing_balance_pesewas = 0;
  std::vector<StatementEntry> entries;
};

// The party's figures over all of its rows (rows of other parties are ignored).
StatusOr<PartyFigures> ComputePartyFigures(const std::string& party_id,
                                           const std::string& party_type,
                                           int64_t opening_balance_pesewas,
                                           const std::vector<LedgerRow>& rows);

// The statement for from_date <= date <= to_date; rows before the period make up its opening
// balance. An empty date leaves that end of the period open.
StatusOr<PartyStatement> BuildPartyStatement(const std::string& party_type,
                                             int64_t opening_balance_pesewas,
                                             std::vector<LedgerRow> rows,
                                             const std::string& from_date,
                                             const std::string& to_date);

}  // namespace lumeno::domain
