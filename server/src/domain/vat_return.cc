/*
 * Adds up the levies of a period's documents into one VAT return. SideOf sorts each document type
 * into a side; sales and purchases add to their sums, and credit and debit notes subtract. The
 * five sums are range-checked together before the result is filled, so no partial return comes
 * out.
 */
#include "domain/vat_return.h"

#include "domain/money.h"

namespace lumeno::domain {
namespace {

enum class Side { kNone, kSales, kCreditNote, kPurchases, kDebitNote };

Side SideOf(const std::string& type) {
  if (type == "SaleInvoice") return Side::kSales;
  if (type == "CreditNote") return Side::kCreditNote;
  if (type == "PurchaseBill") return Side::kPurchases;
  if (type == "DebitNote") return Side::kDebitNote;
  return Side::kNone;
}

// Sums checked against the range both sides represent exactly.
class Sum {
 public:
  // Adding in 128 bits lets the range be checked once at the end; a sum that passes the limit
  // midway and comes back is still accepted.
  void Add(int64_t v) { total_ += v; }
  bool ok() const { return total_ <= kMaxExactAmount && total_ >= -kMaxExactAmount; }
  int64_t value() const { return static_cast<int64_t>(total_); }

 private:
  Int128 total_ = 0;
};

}  // namespace

bool CountsInVatReturn(const std::string& document_type, const std::string& status) {
  if (SideOf(document_type) == Side::kNone) return false;
  // Any status other than these three counts, so a newly introduced one is included unless it is
  // added here.
  return status != "Draft" && status != "Cancelled" && status != "Void";
}

StatusOr<VatReturn> BuildVatReturn(const std::string& period_start, const std::string& period_end,
                                   const std::vector<DocumentLevies>& documents) {
  Sum output, input, nhil, getfund, covid;
  for (const auto& d : documents) {
    if (!CountsInVatReturn(d.document_type, d.status)) continue;
    switch (SideOf(d.document_type)) {
      case Side::kSales:
        output.Add(d.vat_pesewas);
        nhil.Add(d.nhil_pesewas);
        getfund.Add(d.getfund_pesewas);
        covid.Add(d.covid_levy_pesewas);
        break;
      case Side::kCreditNote:
        output.Add(-d.vat_pesewas);
        nhil.Add(-d.nhil_pesewas);
        getfund.Add(-d.getfund_pesewas);
        covid.Add(-d.covid_levy_pesewas);
        break;
      case Side::kPurchases:
        // Purchases and debit notes feed only the input VAT; their NHIL, GETFund and COVID amounts
        // do not reduce the levy totals.
        input.Add(d.vat_pesewas);
        break;
      case Side::kDebitNote:
        input.Add(-d.vat_pesewas);
        break;
      case Side::kNone:
        break;
    }
  }
  // This has to come before value() is read, since that narrows the sum to 64 bits.
  for (const Sum* s : {&output, &input, &nhil, &getfund, &covid}) {
    if (!s->ok()) return ValidationError("The period's figures are too large to add up");
  }
  VatReturn r;
  r.period_start = period_start;
  r.period_end = period_end;
  r.output_vat_pesewas = output.value();
  r.input_vat_pesewas = input.value();
  // Sales VAT of 1500, a credit note of 300 and a bill of 500 give output 1200, input 500 and net
  // 700. The net is negative when input exceeds output.
  r.net_vat_pesewas = r.output_vat_pesewas - r.input_vat_pesewas;
  r.nhil_pesewas = nhil.value();
  r.getfund_pesewas = getfund.value();
  r.covid_levy_pesewas = covid.value();
  return r;
}

}  // namespace lumeno::domain
