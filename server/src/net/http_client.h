#pragma once

// One blocking HTTP request over libcurl, for the service's calls to outside providers (payment
// gateway, tax authority, message provider). The caller words its own errors; this only reports
// what went wrong in transport, in a short text fit for the log (never a header, which may carry
// a key). The process calls curl_global_init once before any request.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumeno::net {

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST" (the body is sent with POST only)
  std::string url;
  std::vector<std::string> headers;  // whole lines, "Name: value"
  std::string body;
  long timeout_seconds = 15;
  // The schemes the address may use, in libcurl's list form ("http,https"); empty: any.
  std::string protocols;
  // The largest answer kept; a larger one fails as "answer too large". 0: the answer is not
  // kept (read and dropped, whatever its size).
  std::size_t max_answer = 0;
};

struct HttpResult {
  // Empty when an answer arrived (whatever its status); otherwise the failure, for the log.
  std::string failure;
  long status = 0;
  std::string body;

  bool reached() const { return failure.empty(); }
};

HttpResult Send(const HttpRequest& request);

// `text` escaped for one segment of a URL path; nullopt when libcurl cannot.
std::optional<std::string> EscapePathSegment(const std::string& text);

// A header value or address with its line breaks turned into spaces, so outside text cannot add
// header lines.
std::string OneLine(std::string text);

}  // namespace lumeno::net
