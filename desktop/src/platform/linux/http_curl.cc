/*
 * Performs one blocking GET per call and collects the answer in the caller's string, up to a byte
 * limit. Get sets up a fresh curl handle each time, curl hands the data to Write piece by piece,
 * and a Sink shared by the two records whether the limit was passed. The Status is an error for a
 * refused address, a failed transfer, an oversized body or a final status outside 200 to 299; body
 * may then hold partial or unwanted data.
 */
#include "platform/linux/http_curl.h"

#include <curl/curl.h>

#include <memory>

namespace lumeno {
namespace {

struct Sink {
  std::string* body;
  std::size_t limit;
  bool too_large = false;
};

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  // A body of exactly limit bytes still fits. With a limit of 10, a first piece of 100 bytes gives
  // 0 + 100 > 10 and nothing is appended.
  if (sink->body->size() + n > sink->limit) {
    sink->too_large = true;
    return 0;  // aborts the transfer
  }
  sink->body->append(data, n);
  return n;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

CurlHttpClient::CurlHttpClient(std::string ca_file) : ca_file_(std::move(ca_file)) {
  // Once per process, before any thread uses curl (the client is made on the main thread).
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

Status CurlHttpClient::Get(const std::string& url, const std::string& accept, std::size_t limit,
                           std::string& body) {
  if (!url.starts_with("https://"))
    return Status::Error("only https addresses are allowed: " + url);
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return Status::Error("cannot start an HTTP request");
  const std::string header = "Accept: " + accept;
  // curl keeps only the pointer to this list, so it has to live until the transfer is over.
  std::unique_ptr<curl_slist, ListDeleter> headers(curl_slist_append(nullptr, header.c_str()));
  body.clear();
  Sink sink{&body, limit};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_USERAGENT, "lumeno-desktop");
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);  // give up after 60 s without progress
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file_.empty()) {
    curl_easy_setopt(c, CURLOPT_CAINFO, ca_file_.c_str());
    // Clears the default certificate folder, which could otherwise be trusted as well as ca_file_.
    curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(c);
  // Checked before code, since stopping in Write also makes curl report a write error, which would
  // hide the real reason.
  if (sink.too_large) return Status::Error("the answer from " + url + " is too large");
  if (code != CURLE_OK) {
    return Status::Error(std::string(curl_easy_strerror(code)) + " (" + url + ")");
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) {
    return Status::Error("the server answered status " + std::to_string(status) + " (" + url + ")");
  }
  return Status::Ok();
}

}  // namespace lumeno
