/*
 * Runs one blocking request per call on a fresh curl handle and gathers the answer through a
 * callback. The handle and header list are owned by smart pointers, so each early return frees
 * them.
 */
#include "net/http_client.h"

#include <curl/curl.h>

#include <memory>

namespace lumeno::net {
namespace {

struct Answer {
  std::string body;
  std::size_t limit = 0;
  bool too_large = false;
};

// Returning less than n makes libcurl abort the transfer. With a limit of 65536 and 60000 bytes
// held, a chunk of 6000 is refused whole, and the body keeps its 60000 bytes.
std::size_t Collect(char* data, std::size_t size, std::size_t nmemb, void* userp) {
  auto* answer = static_cast<Answer*>(userp);
  const std::size_t n = size * nmemb;
  if (answer->limit == 0) return n;
  if (answer->body.size() + n > answer->limit) {
    answer->too_large = true;
    return 0;
  }
  answer->body.append(data, n);
  return n;
}

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

HttpResult Send(const HttpRequest& request) {
  HttpResult out;
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) {
    out.failure = "curl_easy_init failed";
    return out;
  }
  std::unique_ptr<curl_slist, CurlFree> headers;
  for (const std::string& line : request.headers) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown == nullptr) {
      out.failure = "out of memory for the headers";
      return out;
    }
    // curl_slist_append returns the same head for a list that already exists, so reset alone would
    // free the list it is meant to keep. On failure the old list is still owned and gets freed.
    headers.release();
    headers.reset(grown);
  }
  Answer answer;
  answer.limit = request.max_answer;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  if (!request.protocols.empty()) {
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, request.protocols.c_str());
  }
  if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  if (request.method == "POST") {
    // libcurl does not copy the body; it stays valid because the caller's request outlives this
    // call. The explicit size lets it contain zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, request.timeout_seconds);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  const CURLcode rc = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &out.status);
  // Tested before rc, because the refusal in Collect reaches rc only as a general write error. The
  // status may already be set by then, so callers look at reached() first.
  if (answer.too_large) {
    out.failure = "answer too large";
  } else if (rc != CURLE_OK) {
    out.failure = curl_easy_strerror(rc);
  }
  out.body = std::move(answer.body);
  return out;
}

// A slash is escaped too, so "a/b" becomes "a%2Fb" and stays one segment.
std::optional<std::string> EscapePathSegment(const std::string& text) {
  char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
  if (escaped == nullptr) return std::nullopt;
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

// Each break character becomes one space, so the length stays the same and "\r\n" leaves two
// spaces.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace lumeno::net
