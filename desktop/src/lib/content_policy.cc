#include "lib/content_policy.h"

#include <algorithm>
#include <cctype>

namespace lumeno {
namespace {

bool IsHostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::string HttpOrigin(std::string_view url) {
  const auto sep = url.find("://");
  if (sep == std::string_view::npos) return {};
  const std::string scheme = Lower(url.substr(0, sep));
  if (scheme != "http" && scheme != "https") return {};
  std::string_view rest = url.substr(sep + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  const auto colon = rest.rfind(':');
  const std::string_view host = colon == std::string_view::npos ? rest : rest.substr(0, colon);
  const std::string_view port =
      colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
  if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostChar)) return {};
  if (colon != std::string_view::npos &&
      (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) {
         return std::isdigit(static_cast<unsigned char>(c)) != 0;
       }))) {
    return {};
  }
  std::string origin = scheme;
  origin.append("://").append(Lower(host));
  if (!port.empty()) origin.append(":").append(port);
  return origin;
}

std::string ContentSecurityPolicy(std::string_view service_url) {
  std::string service = HttpOrigin(service_url);
  if (!service.empty()) service.insert(0, 1, ' ');
  std::string policy =
      "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; ";
  policy.append("img-src 'self' data: blob:").append(service).append("; ");
  policy.append("font-src 'self' data:; ");
  policy.append("connect-src 'self'").append(service).append("; ");
  policy.append(
      "worker-src 'self' blob:; frame-src 'self' blob:; object-src 'none'; base-uri 'self'; "
      "form-action 'self'; frame-ancestors 'none'");
  return policy;
}

}  // namespace lumeno
