#pragma once

// The front door: every request the server reads comes here. It answers CORS preflights,
// "/health", the API under "/api/v1" (through the router) and the built client, and wraps every
// JSON failure in the envelope. No exception leaves Handle: an unexpected one is logged and
// answered as INTERNAL_ERROR.

#include <string>
#include <unordered_set>
#include <vector>

#include "http/request.h"
#include "http/router.h"
#include "http/static_files.h"

namespace lumeno::http {

inline constexpr std::string_view kApiPrefix = "/api/v1";

class Dispatcher {
 public:
  Dispatcher(const Router& api, StaticFiles static_files, std::vector<std::string> origins);
  Response Handle(Request& request) const;

 private:
  Response Route(Request& request) const;
  Response Preflight(const Request& request) const;
  void AddCors(const Request& request, Response& response) const;

  const Router& api_;
  StaticFiles static_files_;
  std::unordered_set<std::string> origins_;
};

}  // namespace lumeno::http
