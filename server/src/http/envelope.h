#pragma once

// The envelope of every JSON answer: {"success", "data", "errors", "meta"}. `meta` is present only
// on paged lists. HttpStatusFor is the one place that maps error codes to HTTP statuses.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "common/status.h"
#include "http/request.h"

namespace lumeno::http {

using Json = nlohmann::json;

// An optional value on the wire: the value, or null.
template <typename T>
Json OrNull(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

struct PageMeta {
  int64_t page = 1;
  int64_t page_size = 20;
  int64_t total_count = 0;
};

int HttpStatusFor(ErrorCode code);

Response Ok(const Json& data, int status = 200);
Response OkPage(const Json& data, const PageMeta& meta);
Response Error(const Status& status);
// The envelope for a failure, with `extra_headers` (for example "Allow" on a 405).
Response Error(const Status& status, Fields extra_headers);

}  // namespace lumeno::http
