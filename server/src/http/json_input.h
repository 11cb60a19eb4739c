#pragma once

// Parsing at the edge: a request body becomes a JSON object or a MALFORMED_JSON status, and
// JsonFields reads typed fields from it, keeping the first type error as a VALIDATION_ERROR;
// PositiveQuery reads a paging number from the query string.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "common/status.h"
#include "http/request.h"

namespace lumeno::http {

// The body as a JSON object. An empty body counts as an empty object.
StatusOr<nlohmann::json> ParseJsonObject(const Request& request);

// Reads fields of one JSON object. A field that is absent or null reads as "not given"; a field
// of the wrong type records a validation error (the first one wins) and reads as "not given".
class JsonFields {
 public:
  explicit JsonFields(const nlohmann::json& object) : object_(object) {}

  bool Has(std::string_view key) const;  // present and not null
  std::optional<std::string> String(std::string_view key);
  std::optional<bool> Bool(std::string_view key);
  std::optional<int64_t> Int(std::string_view key);
  const nlohmann::json* Object(std::string_view key);
  // A required text: records "<key> is required" when absent.
  std::string RequiredString(std::string_view key);

  const Status& status() const { return status_; }

 private:
  const nlohmann::json* Get(std::string_view key) const;
  void Fail(std::string message);

  const nlohmann::json& object_;
  Status status_;
};

// A positive whole number from the query ("page", "pageSize"); `fallback` when absent.
StatusOr<int64_t> PositiveQuery(const Request& r, std::string_view name, int64_t fallback);
// A whole number from the query, either sign; `fallback` when absent or empty.
StatusOr<int64_t> WholeQuery(const Request& r, std::string_view name, int64_t fallback);

}  // namespace lumeno::http

// In a handler: parses the request body into `var` (a JSON object) or returns the failure's
// envelope.
#define LUMENO_PARSE_BODY(var, request)                                        \
  auto var##_parsed = ::lumeno::http::ParseJsonObject(request);                \
  if (!var##_parsed.ok()) return ::lumeno::http::Error(var##_parsed.status()); \
  const nlohmann::json& var = *var##_parsed
