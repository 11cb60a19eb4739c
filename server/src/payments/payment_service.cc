/*
 * Builds a payment record from a document and a request, then hands it to the sync service for
 * storing. The document supplies direction, party and currency, and the request's own fields are
 * laid over the defaults. For a currency other than GHS, computed figures are laid over both.
 * Nothing is stored until the last step, so an earlier error leaves no trace.
 */
#include "payments/payment_service.h"

#include "common/crypto.h"
#include "domain/document_rules.h"
#include "domain/exchange_rate.h"
#include "domain/money.h"

namespace lumeno::payments {
namespace {

using nlohmann::json;

// A foreign document's payment: the amount in its currency F (or, without one, the pesewas
// amount taken back to the currency at the rate), the rate r used (the request's or the
// document's), its pesewas round(F x r) and the realised gain or loss round(F x (r - the
// document's rate)), positive for a gain.
StatusOr<json> ForeignPayment(const json& doc, const PaymentRequest& in) {
  // A rate that is missing, not a number, zero or negative falls back to the document's without an
  // error. Only when that is unusable too is the payment refused.
  const json& rate_given = in.exchange_rate;
  const json rate = rate_given.is_number() && rate_given.get<double>() > 0
                        ? rate_given
                        : doc.value("exchangeRate", json());
  if (!rate.is_number() || rate.get<double>() <= 0) {
    return ValidationError("A foreign payment needs an exchange rate above 0");
  }
  const double r = rate.get<double>();
  const json& foreign = in.foreign_amount_minor_units;
  const json& pesewas = in.fields.value("amountPesewas", json());
  // One integer amount is enough. This tests the type only; zero and negative amounts are caught
  // on the computed figures below.
  if (!foreign.is_number_integer() && !pesewas.is_number_integer()) {
    return ValidationError("A foreign payment needs its amount above 0");
  }
  // Without a rate on the document, r stands in for it, so the difference and the gain are 0. For
  // example, F = 10000 at r = 12.5 against a document rate of 12 gives 125000 pesewas and a gain
  // of 5000.
  const json doc_rate = doc.value("exchangeRate", json());
  const auto figures = domain::ForeignPayment(
      pesewas.is_number_integer() ? pesewas.get<int64_t>() : 0,
      foreign.is_number_integer() ? std::optional<int64_t>(foreign.get<int64_t>()) : std::nullopt,
      r, doc_rate.is_number() ? doc_rate.get<double>() : r);
  if (!figures) return ValidationError("The payment's amount is too large");
  if (figures->foreign_amount_minor_units <= 0) {
    return ValidationError("A foreign payment needs its amount above 0");
  }
  return json{{"amountPesewas", figures->amount_pesewas},
              {"foreignAmountMinorUnits", figures->foreign_amount_minor_units},
              {"exchangeRate", r},
              {"exchangeGainLossPesewas", figures->exchange_gain_loss_pesewas}};
}

}  // namespace

StatusOr<json> PaymentService::Record(const domain::Actor& actor, const std::string& document_id,
                                      const PaymentRequest& in) {
  auto doc = records_.Live(actor, "invoice", document_id);
  if (doc.status().code() == ErrorCode::kNotFound) return NotFound("Invoice not found");
  if (!doc.ok()) return doc.status();
  const std::string type = (*doc)["documentType"].get<std::string>();
  // Refuses early, before anything is built. PaymentRules::Upsert reads the document again inside
  // the transaction and decides on what it finds there.
  LUMENO_RETURN_IF_ERROR(domain::CheckAction(type, (*doc)["status"].get<std::string>(),
                                             domain::DocumentAction::kRecordPayment));
  const std::string now = FormatInstant(clock_.Now());
  json payment = {{"direction", type == "PurchaseBill" ? "Out" : "In"},
                  {"partyId", (*doc)["partyId"]},
                  {"invoiceId", document_id},
                  {"createdByUserId", actor.user_id},
                  {"createdAt", now},
                  {"updatedAt", now},
                  {"paymentDate", now.substr(0, 10)}};
  // Must follow the defaults, so that a given `paymentDate` replaces today's date.
  payment.update(in.fields);
  const json currency = doc->value("currencyCode", json());
  if (currency.is_string() && currency != "GHS") {
    auto foreign = ForeignPayment(*doc, in);
    if (!foreign.ok()) return foreign.status();
    // Must follow the request's fields: the computed `amountPesewas` replaces the one asked for.
    // For a GHS document this step is skipped and a given rate or foreign amount is ignored.
    payment.update(*foreign);
    payment["currencyCode"] = currency;
  }
  const std::string id = NewUuid();
  LUMENO_RETURN_IF_ERROR(sync_.Apply(actor, "payment", id, sync::Operation::kCreate, payment));
  return records_.Answer(actor, "payment", id);
}

}  // namespace lumeno::payments
