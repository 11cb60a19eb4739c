/*
 * Turns request bodies and query parameters into typed values, reporting bad input through a
 * status instead of an exception. A handler parses the body first, wraps the object in JsonFields,
 * reads its fields and then checks status() once, because a failed read only returns an empty
 * value and records the error. The query readers are separate and return their status directly.
 */
#include "http/json_input.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace lumeno::http {

StatusOr<nlohmann::json> ParseJsonObject(const Request& request) {
  if (request.body.empty()) return nlohmann::json::object();
  // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
  // before the value is used as JSON.
  auto parsed = nlohmann::json::parse(request.body, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return Status(ErrorCode::kMalformedJson, "Malformed JSON body");
  if (!parsed.is_object()) {
    return Status(ErrorCode::kValidation, "The request body must be a JSON object");
  }
  return parsed;
}

const nlohmann::json* JsonFields::Get(std::string_view key) const {
  auto it = object_.find(key);
  // An explicit null is treated like a missing key, so {"note": null} and {} read the same.
  if (it == object_.end() || it->is_null()) return nullptr;
  return &*it;
}

void JsonFields::Fail(std::string message) {
  // Later failures are dropped, so the order in which a handler reads its fields decides which
  // error the client sees.
  if (status_.ok()) status_ = ValidationError(std::move(message));
}

bool JsonFields::Has(std::string_view key) const { return Get(key) != nullptr; }

std::optional<std::string> JsonFields::String(std::string_view key) {
  const auto* v = Get(key);
  if (v == nullptr) return std::nullopt;
  if (!v->is_string()) {
    Fail(std::string(key) + " must be a text");
    return std::nullopt;
  }
  return v->get<std::string>();
}

std::optional<bool> JsonFields::Bool(std::string_view key) {
  const auto* v = Get(key);
  if (v == nullptr) return std::nullopt;
  if (!v->is_boolean()) {
    Fail(std::string(key) + " must be true or false");
    return std::nullopt;
  }
  return v->get<bool>();
}

std::optional<int64_t> JsonFields::Int(std::string_view key) {
  const auto* v = Get(key);
  if (v == nullptr) return std::nullopt;
  // The parser keeps non-negative integers as unsigned 64-bit. 9223372036854775808, one above
  // INT64_MAX, would turn negative in the int64_t read below.
  if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
    Fail(std::string(key) + " is too large");
    return std::nullopt;
  }
  if (v->is_number_integer()) return v->get<int64_t>();
  if (v->is_number_float()) {
    const double d = v->get<double>();
    // 3.0 is accepted as 3 and 3.5 is refused. The bound lies under 2^53 (about 9.007e15), so
    // doubles below it hold whole numbers exactly and the cast can't overflow.
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e15) {
      return static_cast<int64_t>(d);
    }
  }
  Fail(std::string(key) + " must be a whole number");
  return std::nullopt;
}

const nlohmann::json* JsonFields::Object(std::string_view key) {
  const auto* v = Get(key);
  if (v == nullptr) return nullptr;
  if (!v->is_object()) {
    Fail(std::string(key) + " must be an object");
    return nullptr;
  }
  return v;
}

std::string JsonFields::RequiredString(std::string_view key) {
  if (!Has(key)) {
    Fail(std::string(key) + " is required");
    return {};
  }
  // A value of the wrong type has already recorded its own error in String and becomes "". An
  // empty text counts as given and passes.
  return String(key).value_or("");
}

StatusOr<int64_t> WholeQuery(const Request& r, std::string_view name, int64_t fallback) {
  const auto text = r.Query(name);
  if (text.empty()) return fallback;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Checking the end refuses trailing characters: "12abc" parses as 12 but stops at "a". The error
  // code covers text with no digits and values outside int64_t.
  if (ec != std::errc() || end != text.data() + text.size()) {
    return ValidationError(std::string(name) + " must be a whole number");
  }
  return value;
}

StatusOr<int64_t> PositiveQuery(const Request& r, std::string_view name, int64_t fallback) {
  auto value = WholeQuery(r, name, fallback);
  // Replaces WholeQuery's message with its own, so "abc" and "0" give the same error. The fallback
  // passes through this test as well and must be at least 1.
  if (!value.ok() || *value < 1) {
    return ValidationError(std::string(name) + " must be a whole number from 1");
  }
  return value;
}

}  // namespace lumeno::http
