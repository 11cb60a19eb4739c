/*
 * Decodes a request's target and looks up its named fields. ParseTarget splits the raw target into
 * path and query pairs and passes each piece through PercentDecode; the Request accessors then
 * search the stored lists with Find. Lookups return views into the request's own strings, so they
 * last only while those strings stay unchanged.
 */
#include "http/request.h"

namespace lumeno::http {
namespace {

// The first of several equal names wins, and names compare with their case. A missing field and an
// empty one both read as empty, which is why HasQuery exists.
std::string_view Find(const Fields& fields, std::string_view name) {
  for (const auto& [k, v] : fields) {
    if (k == name) return v;
  }
  return {};
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string_view Request::Header(std::string_view lower_name) const {
  return Find(headers, lower_name);
}
std::string_view Request::Query(std::string_view name) const { return Find(query, name); }
bool Request::HasQuery(std::string_view name) const {
  for (const auto& kv : query) {
    if (kv.first == name) return true;
  }
  return false;
}
std::string_view Request::Param(std::string_view name) const { return Find(params, name); }

bool PercentDecode(std::string_view in, bool plus_as_space, std::string* out) {
  out->clear();
  out->reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '%') {
      // Both digits must be present: "%4" fails here, while "%20" gives 2 * 16 + 0 = 32, a space.
      if (i + 2 >= in.size()) return false;
      const int hi = HexValue(in[i + 1]);
      const int lo = HexValue(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out->push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '+' && plus_as_space) {
      out->push_back(' ');
    } else {
      out->push_back(c);
    }
  }
  return true;
}

bool ParseTarget(std::string_view target, std::string* path, Fields* query) {
  if (target.empty() || target.front() != '/') return false;
  const auto q = target.find('?');
  // Splitting comes before decoding, so an escaped "%3F" stays part of the path, and "%26" or
  // "%3D" stays inside its key or value.
  const std::string_view raw_path = target.substr(0, q);
  if (!PercentDecode(raw_path, false, path)) return false;
  // Tested after decoding, because "%00" only becomes a zero byte then.
  if (path->find('\0') != std::string::npos) return false;
  query->clear();
  if (q == std::string_view::npos) return true;
  std::string_view rest = target.substr(q + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    std::string key;
    std::string value;
    // The first "=" divides the pair: "a=b=c" gives "a" and "b=c", and a bare "a" gets an empty
    // value. On failure the outputs may be partly filled, so use them only after true.
    if (!PercentDecode(pair.substr(0, eq), true, &key)) return false;
    if (eq != std::string_view::npos && !PercentDecode(pair.substr(eq + 1), true, &value)) {
      return false;
    }
    query->emplace_back(std::move(key), std::move(value));
  }
  return true;
}

}  // namespace lumeno::http
