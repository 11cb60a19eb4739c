#pragma once

// A counter sale as asked (POST /pos/checkout): the bill's lines, its discount, notes and
// customer, the payments as tendered and the client's request id that makes a retry safe.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/status.h"

namespace lumeno::pos {

struct CheckoutLine {
  std::optional<std::string> item_id;
  std::string description;
  int64_t quantity = 1;
  int64_t unit_price_pesewas = 0;
  int64_t discount_pesewas = 0;
  std::string tax_rate = "Standard";
};

struct TenderedPayment {
  std::string method;  // "Cash", "MobileMoney", "Card" or "BankTransfer"
  int64_t amount_pesewas = 0;
  std::optional<std::string> reference_number;
};

struct CheckoutRequest {
  std::optional<std::string> party_id;  // none: a walk-in customer
  std::vector<CheckoutLine> lines;
  std::vector<TenderedPayment> payments;
  int64_t discount_pesewas = 0;
  std::optional<std::string> notes;
  // The same id sent again (after an answer was lost) answers the sale already made.
  std::optional<std::string> client_request_id;
};

inline constexpr std::size_t kMaxCheckoutLines = 500;
inline constexpr std::size_t kMaxCheckoutPayments = 20;

StatusOr<CheckoutRequest> ReadCheckout(const nlohmann::json& body);

}  // namespace lumeno::pos
