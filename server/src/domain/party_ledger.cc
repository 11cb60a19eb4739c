/*
 * Turns a party's documents and payments into account figures and a dated statement. Both public
 * functions put the rows they take in through PostingOf, which settles the side, the label and
 * whether the amount is a debit or a credit, and skip rows that post nothing. ComputePartyFigures
 * sums the two sides apart, while BuildPartyStatement sorts the rows and carries one balance
 * across both. Sums go through Add, and an overflow ends the call with an error instead of a
 * figure.
 */
#include "domain/party_ledger.h"

#include <algorithm>

namespace lumeno::domain {
namespace {

enum class Side { kSales, kPurchase };

struct Posting {
  Side side = Side::kSales;
  std::string type;
  std::string description;
  int64_t debit = 0;
  int64_t credit = 0;
};

bool IsPurchaseDocument(const std::string& type) {
  return type == "PurchaseBill" || type == "DebitNote";
}

// What a row posts to the party's account, or nothing when it moves no money.
std::optional<Posting> PostingOf(const LedgerRow& row) {
  const int64_t amount = row.amount_pesewas;
  if (row.kind == LedgerRow::Kind::kPayment) {
    const bool in = row.direction == "In";
    Posting p;
    // A linked document decides the side, whatever the direction: money paid out against a credit
    // note is a debit on the sales side. Without a link, money in counts as sales and money out as
    // purchase.
    p.side = row.linked_document_type
                 ? (IsPurchaseDocument(*row.linked_document_type) ? Side::kPurchase : Side::kSales)
                 : (in ? Side::kSales : Side::kPurchase);
    p.type = in ? "Payment Received" : "Payment Made";
    p.description = in ? "Payment received" : "Payment made";
    if (row.linked_document_number) p.description += " for " + *row.linked_document_number;
    if (row.reference && !row.reference->empty()) p.description += " (ref " + *row.reference + ")";
    (in ? p.credit : p.debit) = amount;
    return p;
  }
  if (row.status == "Void" || row.status == "Cancelled") return std::nullopt;
  struct Rule {
    const char* type;
    const char* label;
    Side side;
    bool debit;
  };
  static const Rule kRules[] = {
      {"SaleInvoice", "Invoice", Side::kSales, true},
      {"CreditNote", "Credit Note", Side::kSales, false},
      {"PurchaseBill", "Purchase Bill", Side::kPurchase, false},
      {"DebitNote", "Debit Note", Side::kPurchase, true},
  };
  for (const auto& rule : kRules) {
    if (row.document_type != rule.type) continue;
    Posting p;
    p.side = rule.side;
    p.type = rule.label;
    p.description = std::string(rule.label) + " " + row.number;
    (rule.debit ? p.debit : p.credit) = amount;
    return p;
  }
  return std::nullopt;
}

Status Overflow() { return ValidationError("The party's amounts are too large to add up"); }

// False on overflow, when the builtin has already stored the wrapped sum in total, so the caller
// must drop the figure.
bool Add(int64_t& total, int64_t amount) { return !__builtin_add_overflow(total, amount, &total); }

bool IsVendor(const std::string& party_type) { return party_type == "Vendor"; }

}  // namespace

StatusOr<PartyFigures> ComputePartyFigures(const std::string& party_id,
                                           const std::string& party_type,
                                           int64_t opening_balance_pesewas,
                                           const std::vector<LedgerRow>& rows) {
  // Sales side as debits less credits; purchase side as credits less debits.
  int64_t sales = IsVendor(party_type) ? 0 : opening_balance_pesewas;
  int64_t purchase = IsVendor(party_type) ? opening_balance_pesewas : 0;
  for (const auto& row : rows) {
    if (row.party_id != party_id) continue;
    auto p = PostingOf(row);
    if (!p) continue;
    // Each side grows in its own direction: a bill of 800 credits purchase to 800, and 300 paid
    // against it debits it to 500.
    int64_t& side = p->side == Side::kSales ? sales : purchase;
    const int64_t up = p->side == Side::kSales ? p->debit : p->credit;
    const int64_t down = p->side == Side::kSales ? p->credit : p->debit;
    if (!Add(side, up) || !Add(side, -down)) return Overflow();
  }
  PartyFigures f{sales, purchase, sales};
  if (!Add(f.balance_pesewas, -purchase)) return Overflow();
  return f;
}

// Rows are not filtered by party here, so the caller must pass those of one party.
StatusOr<PartyStatement> BuildPartyStatement(const std::string& party_type,
                                             int64_t opening_balance_pesewas,
                                             std::vector<LedgerRow> rows,
                                             const std::string& from_date,
                                             const std::string& to_date) {
  // Date order lets the loop stop at the first row past the period and complete the opening
  // balance before the first entry; the id makes the order of equal times repeatable.
  std::stable_sort(rows.begin(), rows.end(), [](const LedgerRow& a, const LedgerRow& b) {
    if (a.date != b.date) return a.date < b.date;
    if (a.created_at != b.created_at) return a.created_at < b.created_at;
    return a.id < b.id;
  });
  PartyStatement s;
  s.from_date = from_date;
  s.to_date = to_date;
  // The statement counts debits as positive, so a vendor's opening 5000 becomes -5000.
  s.opening_balance_pesewas =
      IsVendor(party_type) ? -opening_balance_pesewas : opening_balance_pesewas;
  int64_t running = 0;
  for (const auto& row : rows) {
    if (!to_date.empty() && row.date > to_date) break;
    auto p = PostingOf(row);
    if (!p) continue;
    if (!from_date.empty() && row.date < from_date) {
      if (!Add(s.opening_balance_pesewas, p->debit) || !Add(s.opening_balance_pesewas, -p->credit))
        return Overflow();
      continue;
    }
    // No earlier row can follow, so the opening balance is final: 1000 plus a prior invoice of 500
    // opens at 1500, and a receipt of 700 then runs to 800.
    if (s.entries.empty()) running = s.opening_balance_pesewas;
    if (!Add(running, p->debit) || !Add(running, -p->credit) ||
        !Add(s.total_debit_pesewas, p->debit) || !Add(s.total_credit_pesewas, p->credit)) {
      return Overflow();
    }
    s.entries.push_back({row.date, p->type, p->description, p->debit, p->credit, running});
  }
  s.closing_balance_pesewas = s.opening_balance_pesewas;
  if (!Add(s.closing_balance_pesewas, s.total_debit_pesewas) ||
      !Add(s.closing_balance_pesewas, -s.total_credit_pesewas)) {
    return Overflow();
  }
  return s;
}

}  // namespace lumeno::domain
