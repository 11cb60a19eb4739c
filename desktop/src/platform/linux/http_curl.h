#pragma once

#include <string>

#include "updater/updater.h"

namespace lumeno {

// The updater's HTTPS client over libcurl: https only (redirects too), the system's certificate
// store, or `ca_file` alone when one is given (tests trust their own certificate that way).
class CurlHttpClient final : public updater::HttpClient {
 public:
  explicit CurlHttpClient(std::string ca_file = {});
  Status Get(const std::string& url, const std::string& accept, std::size_t limit,
             std::string& body) override;

 private:
  std::string ca_file_;
};

}  // namespace lumeno
