/*
 * Joins fixed directives with one variable part, the service's origin, which HttpOrigin cuts down
 * from the full address before it enters the policy text.
 */
#include "lib/content_policy.h"

#include "lib/page_origin.h"

namespace lumeno {

std::string HttpOrigin(std::string_view url) {
  std::string origin = PageOrigin(url);
  if (!origin.starts_with("http://") && !origin.starts_with("https://")) return {};
  return origin;
}

std::string ContentSecurityPolicy(std::string_view service_url) {
  std::string service = HttpOrigin(service_url);
  // The space parts the origin from the source before it. An empty origin stays empty, so the
  // directive closes as "connect-src 'self';".
  if (!service.empty()) service.insert(0, 1, ' ');
  std::string policy =
      "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "
      "style-src 'self' 'unsafe-inline'; ";
  policy.append("img-src 'self' data: blob:").append(service).append("; ");
  policy.append("font-src 'self' data:; ");
  policy.append("connect-src 'self'").append(service).append("; ");
  policy.append(
      "worker-src 'self' blob:; frame-src 'self' blob:; object-src 'none'; base-uri 'self'; "
      "form-action 'self'; frame-ancestors 'none'");
  return policy;
}

}  // namespace lumeno
