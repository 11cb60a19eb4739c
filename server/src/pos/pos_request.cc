/*
 * Checks the JSON of a counter sale and copies it into a CheckoutRequest, stopping at the first
 * wrong field with an error that names its place, such as "lineItems[2].quantity". ReadCheckout
 * takes the sale's own fields first, then the lines through ReadLine and the payments through
 * ReadPayment. Money and Text treat an absent key and a null alike. The body has to be a JSON
 * object, since nlohmann's value() throws on other types. Nothing here compares the payments with
 * the bill or looks up an id.
 */
#include "pos/pos_request.h"

#include <array>
#include <string_view>

#include "domain/validation.h"

namespace lumeno::pos {
namespace {

using nlohmann::json;

// The methods a counter takes; cheques are not taken at the counter.
constexpr std::array<std::string_view, 4> kCounterMethods = {"Cash", "MobileMoney", "Card",
                                                             "BankTransfer"};
// Together with kMaxAmount this keeps one line's quantity times unit price within 10^18, which
// fits int64_t (about 9.2 * 10^18).
constexpr int64_t kMaxQuantity = 1'000'000;
constexpr int64_t kMaxAmount = 1'000'000'000'000;

StatusOr<int64_t> Money(const json& object, const char* key, const std::string& where,
                        bool required) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    if (required) return ValidationError(where + key + " is required");
    return int64_t{0};
  }
  // The integer test also turns away 12.0, which nlohmann holds as a float, and "12" as text.
  if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > kMaxAmount) {
    return ValidationError(where + key + " must be a whole number of pesewas, not negative");
  }
  return it->get<int64_t>();
}

// Absent, null and blank text all give an empty optional inside an ok status, so the caller
// decides what missing means: description is then refused, while taxRate keeps "Standard".
StatusOr<std::optional<std::string>> Text(const json& object, const char* key,
                                          const std::string& where) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return ValidationError(where + key + " must be text");
  const std::string text = domain::Trim(it->get<std::string>());
  if (text.empty()) return std::optional<std::string>();
  return std::optional<std::string>(text);
}

StatusOr<CheckoutLine> ReadLine(const json& in, const std::string& where) {
  if (!in.is_object()) return ValidationError("lineItems must hold objects");
  CheckoutLine line;
  auto item = Text(in, "itemId", where);
  if (!item.ok()) return item.status();
  line.item_id = *item;
  auto description = Text(in, "description", where);
  if (!description.ok()) return description.status();
  if (!*description) return ValidationError(where + "description is required");
  line.description = **description;
  // A missing quantity becomes null and fails the integer test, so the default of 1 in
  // CheckoutLine does not stand in for it.
  const json quantity = in.value("quantity", json());
  if (!quantity.is_number_integer() || quantity.get<int64_t>() < 1 ||
      quantity.get<int64_t>() > kMaxQuantity) {
    return ValidationError(where + "quantity must be a whole number of at least 1");
  }
  line.quantity = quantity.get<int64_t>();
  auto price = Money(in, "unitPricePesewas", where, true);
  auto discount = Money(in, "discountPesewas", where, false);
  if (!price.ok()) return price.status();
  if (!discount.ok()) return discount.status();
  line.unit_price_pesewas = *price;
  line.discount_pesewas = *discount;
  auto tax = Text(in, "taxRate", where);
  if (!tax.ok()) return tax.status();
  if (*tax) line.tax_rate = **tax;
  return line;
}

StatusOr<TenderedPayment> ReadPayment(const json& in, const std::string& where) {
  if (!in.is_object()) return ValidationError("payments must hold objects");
  TenderedPayment p;
  auto method = Text(in, "method", where);
  if (!method.ok()) return method.status();
  bool known = false;
  // The comparison is exact, so "cash" is refused. An absent method leaves known false and gets
  // the same message as an unknown one.
  for (auto m : kCounterMethods) known = known || (*method && **method == m);
  if (!known) {
    return ValidationError(where + "method must be Cash, MobileMoney, Card or BankTransfer");
  }
  p.method = **method;
  auto amount = Money(in, "amountPesewas", where, true);
  if (!amount.ok()) return amount.status();
  // Money lets zero through, which suits a price or a discount but not a payment.
  if (*amount <= 0) return ValidationError(where + "amountPesewas must be above 0");
  p.amount_pesewas = *amount;
  auto reference = Text(in, "referenceNumber", where);
  if (!reference.ok()) return reference.status();
  p.reference_number = *reference;
  return p;
}

}  // namespace

StatusOr<CheckoutRequest> ReadCheckout(const json& body) {
  CheckoutRequest out;
  auto party = Text(body, "partyId", "");
  if (!party.ok()) return party.status();
  out.party_id = *party;
  auto notes = Text(body, "notes", "");
  if (!notes.ok()) return notes.status();
  out.notes = *notes;
  auto request_id = Text(body, "clientRequestId", "");
  if (!request_id.ok()) return request_id.status();
  if (*request_id && (*request_id)->size() > 100) {
    return ValidationError("clientRequestId must be at most 100 characters");
  }
  out.client_request_id = *request_id;
  auto discount = Money(body, "discountPesewas", "", false);
  if (!discount.ok()) return discount.status();
  out.discount_pesewas = *discount;

  const json lines = body.value("lineItems", json());
  // A missing key, a null, another type and an empty list all end here with the same answer.
  if (!lines.is_array() || lines.empty()) return ValidationError("Add at least one item");
  // Checked before the loop, so an oversized list is refused without reading its lines.
  if (lines.size() > kMaxCheckoutLines) return ValidationError("Too many lines in one sale");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto line = ReadLine(lines[i], "lineItems[" + std::to_string(i) + "].");
    if (!line.ok()) return line.status();
    out.lines.push_back(std::move(line).value());
  }
  const json payments = body.value("payments", json());
  if (!payments.is_array() || payments.empty()) return ValidationError("Add a payment");
  if (payments.size() > kMaxCheckoutPayments) return ValidationError("Too many payments");
  for (std::size_t i = 0; i < payments.size(); ++i) {
    auto p = ReadPayment(payments[i], "payments[" + std::to_string(i) + "].");
    if (!p.ok()) return p.status();
    out.payments.push_back(std::move(p).value());
  }
  return out;
}

}  // namespace lumeno::pos
