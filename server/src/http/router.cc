/*
 * Keeps routes in a tree of path segments, built by Add and searched by Walk. Both sides cut their
 * text with Split, so a pattern and a request path follow the same rule and leading, doubled or
 * trailing slashes make no difference. Each node owns its children, and a node counts as a route
 * only once it holds a handler. Find settles the path first, then looks up the method in the node
 * it got.
 */
#include "http/router.h"

#include <stdexcept>
#include <vector>

namespace lumeno::http {

struct Router::Node {
  std::map<std::string, std::unique_ptr<Node>, std::less<>> literal;
  std::unique_ptr<Node> param;
  std::string param_name;
  std::map<std::string, Handler, std::less<>> handlers;
  std::string pattern;  // the pattern the handlers were registered with
};

namespace {

// The views point into `path`, whose text must outlive them. Empty segments are dropped: "/a//b/"
// gives "a" and "b", and "/" gives nothing, which stands for the root node. Add relies on this
// when it calls front() on a segment.
std::vector<std::string_view> Split(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '/') {
      ++i;
      continue;
    }
    const auto j = path.find('/', i);
    const auto end = j == std::string_view::npos ? path.size() : j;
    out.push_back(path.substr(i, end - i));
    i = end;
  }
  return out;
}

}  // namespace

Router::Router() : root_(std::make_unique<Node>()) {}
Router::~Router() = default;

void Router::Add(std::string_view method, std::string_view pattern, Handler handler) {
  Node* node = root_.get();
  for (std::string_view seg : Split(pattern)) {
    if (seg.front() == ':') {
      // A node has a single parameter child, so patterns that share this position must agree on
      // its name: after "/items/:id", adding "/items/:key/x" throws.
      if (!node->param) {
        node->param = std::make_unique<Node>();
        node->param_name = std::string(seg.substr(1));
      } else if (node->param_name != seg.substr(1)) {
        throw std::logic_error("conflicting parameter names at " + std::string(pattern));
      }
      node = node->param.get();
    } else {
      auto it = node->literal.find(seg);
      if (it == node->literal.end()) {
        it = node->literal.emplace(std::string(seg), std::make_unique<Node>()).first;
      }
      node = it->second.get();
    }
  }
  if (!node->handlers.emplace(std::string(method), std::move(handler)).second) {
    throw std::logic_error("duplicate route " + std::string(method) + " " + std::string(pattern));
  }
  node->pattern = std::string(pattern);
  routes_.emplace_back(std::string(method), std::string(pattern));
}

namespace {

// Depth-first: a literal segment wins over a parameter, with backtracking when the literal branch
// leads nowhere.
template <typename NodeT>
const NodeT* Walk(const NodeT* node, const std::vector<std::string_view>& segs, std::size_t i,
                  Fields* params) {
  // A node that is only a step towards longer patterns has no handlers; returning null for it lets
  // the caller try its other branch.
  if (i == segs.size()) return node->handlers.empty() ? nullptr : node;
  auto it = node->literal.find(segs[i]);
  if (it != node->literal.end()) {
    if (const NodeT* found = Walk<NodeT>(it->second.get(), segs, i + 1, params)) return found;
  }
  if (node->param) {
    // Captured before the descent and taken back if it fails, so `params` ends up with the values
    // of the successful path only.
    params->emplace_back(node->param_name, std::string(segs[i]));
    if (const NodeT* found = Walk<NodeT>(node->param.get(), segs, i + 1, params)) return found;
    params->pop_back();
  }
  return nullptr;
}

}  // namespace

Router::Match Router::Find(Request& request, const Handler** handler, std::string* allow) const {
  Fields params;
  // The path alone picks the node. If a literal route has only GET, another method on that path
  // yields kMethodNotAllowed, even where a parameter route beside it would accept it.
  const Node* node = Walk<Node>(root_.get(), Split(request.path), 0, &params);
  if (node == nullptr) return Match::kNotFound;
  auto it = node->handlers.find(request.method);
  if (it == node->handlers.end() && request.method == "HEAD") it = node->handlers.find("GET");
  if (it == node->handlers.end()) {
    allow->clear();
    for (const auto& kv : node->handlers) {
      if (!allow->empty()) allow->append(", ");
      allow->append(kv.first);
    }
    return Match::kMethodNotAllowed;
  }
  // The request is changed only on a match. The handler pointer set below refers into the node's
  // map, so it stays valid as long as the router does.
  request.params = std::move(params);
  request.route = node->pattern;
  *handler = &it->second;
  return Match::kFound;
}

}  // namespace lumeno::http
