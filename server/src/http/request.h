#pragma once

// The service's own view of an HTTP exchange, independent of the network library: handlers take a
// Request and return a Response. Header names are stored in lower case.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/status.h"

namespace lumeno::http {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method;  // "GET", "POST", ...
  std::string path;    // percent-decoded path without the query
  Fields query;        // decoded query parameters in order
  Fields headers;      // lower-case names
  std::string body;
  Fields params;      // path parameters filled by the router (":id" -> "id")
  std::string route;  // the matched route's pattern, set by the router
  std::string peer;   // remote address, for the log
  // Set by the transport when it refused the request before the handler could see all of it
  // (malformed HTTP, body over the limit): the handler answers with this status.
  Status rejected;

  std::string_view Header(std::string_view lower_name) const;
  std::string_view Query(std::string_view name) const;
  bool HasQuery(std::string_view name) const;
  std::string_view Param(std::string_view name) const;
};

struct Response {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  Fields headers;
  bool close = false;  // close the connection after this answer
};

// Splits "/a/b?x=1&y=%20" into a decoded path and decoded query parameters. Returns false when the
// target is not a valid origin-form target.
bool ParseTarget(std::string_view target, std::string* path, Fields* query);
// Percent-decodes `in` ('+' stays '+' unless `plus_as_space`). Returns false on a bad escape.
bool PercentDecode(std::string_view in, bool plus_as_space, std::string* out);

}  // namespace lumeno::http
