#pragma once

// Routing by method and path. Patterns are literal segments and ":name" parameters
// ("/api/v1/team/:userId/role"). Lookup walks a segment tree, so its cost does not grow with the
// number of routes. Not thread-safe to modify; Find is safe from many threads once built.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/request.h"

namespace lumeno::http {

using Handler = std::function<Response(Request&)>;

class Router {
 public:
  Router();
  ~Router();
  Router(const Router&) = delete;
  Router& operator=(const Router&) = delete;

  void Add(std::string_view method, std::string_view pattern, Handler handler);

  enum class Match { kFound, kNotFound, kMethodNotAllowed };
  // Every registered method and pattern, in registration order.
  const std::vector<std::pair<std::string, std::string>>& Routes() const { return routes_; }

  // On kFound sets *handler, fills request.params and sets request.route to the pattern. On
  // kMethodNotAllowed sets *allow to the allowed methods ("GET, PUT").
  Match Find(Request& request, const Handler** handler, std::string* allow) const;

 private:
  struct Node;
  std::unique_ptr<Node> root_;
  std::vector<std::pair<std::string, std::string>> routes_;
};

}  // namespace lumeno::http
