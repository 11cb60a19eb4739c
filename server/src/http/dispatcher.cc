/*
 * Turns each request into one response: Handle routes it, converts exceptions to errors and then
 * adds the headers common to all answers. Route tries preflight, health, API and static files in
 * that order. The allowed origins, fixed at construction, steer both Preflight and AddCors.
 */
#include "http/dispatcher.h"

#include <exception>

#include "common/log.h"
#include "http/envelope.h"

namespace lumeno::http {
namespace {

constexpr const char* kAllowMethods = "GET, POST, PUT, PATCH, DELETE, OPTIONS";
constexpr const char* kAllowHeaders =
    "Authorization, Content-Type, X-Company-Id, X-Admin-Key, X-Device-Id";

// True for /api/v1 and anything under /api/, so an unknown /api/v2/x gets a JSON 404 and never a
// static file; /apiary does not match.
bool IsApiPath(std::string_view path) {
  return path == kApiPrefix || path.rfind(std::string(kApiPrefix) + "/", 0) == 0 ||
         path.rfind("/api/", 0) == 0;
}

}  // namespace

Dispatcher::Dispatcher(const Router& api, StaticFiles static_files,
                       std::vector<std::string> origins)
    : api_(api), static_files_(std::move(static_files)), origins_(origins.begin(), origins.end()) {}

Response Dispatcher::Handle(Request& request) const {
  Response response;
  try {
    // A request already marked as rejected is answered with that status and never routed.
    response = request.rejected.ok() ? Route(request) : Error(request.rejected);
  } catch (const std::exception& e) {
    LogError(request.method + " " + request.path + " failed: " + e.what());
    response = Error(InternalError());
  } catch (...) {
    LogError(request.method + " " + request.path + " failed with an unknown exception");
    response = Error(InternalError());
  }
  // Added after the try block so that error answers carry these headers too.
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  AddCors(request, response);
  return response;
}

Response Dispatcher::Route(Request& request) const {
  // OPTIONS is taken before any path test, so it reaches neither /health nor the router.
  if (request.method == "OPTIONS") return Preflight(request);
  const std::string& path = request.path;
  if (path == "/health") {
    if (request.method != "GET" && request.method != "HEAD") {
      return Error(Status(ErrorCode::kMethodNotAllowed, "Method not allowed"),
                   {{"Allow", "GET, HEAD"}});
    }
    return Ok({{"status", "ok"}});
  }
  if (IsApiPath(path)) {
    const Handler* handler = nullptr;
    std::string allow;
    switch (api_.Find(request, &handler, &allow)) {
      case Router::Match::kFound:
        return (*handler)(request);
      case Router::Match::kMethodNotAllowed:
        return Error(Status(ErrorCode::kMethodNotAllowed, "Method not allowed"),
                     {{"Allow", allow}});
      case Router::Match::kNotFound:
        // Leaves the switch for the shared 404 below.
        break;
    }
    return Error(NotFound("Not found"));
  }
  if (request.method == "GET" || request.method == "HEAD") {
    if (auto file = static_files_.Serve(path)) return std::move(*file);
    return Error(NotFound("Not found"));
  }
  return Error(Status(ErrorCode::kMethodNotAllowed, "Method not allowed"),
               {{"Allow", "GET, HEAD"}});
}

Response Dispatcher::Preflight(const Request& request) const {
  Response r;
  r.status = 204;
  r.content_type = "text/plain";
  const auto origin = request.Header("origin");
  // Origins are compared as exact text. A request without one is no CORS preflight and gets 204
  // with Allow alone.
  if (!origin.empty() && origins_.count(std::string(origin)) == 0) {
    return Error(Status(ErrorCode::kForbidden, "Origin not allowed"));
  }
  // This assignment replaces the whole header list, so the CORS headers must follow it.
  // Access-Control-Allow-Origin comes later, from AddCors.
  r.headers = {{"Allow", kAllowMethods}};
  if (!origin.empty()) {
    r.headers.emplace_back("Access-Control-Allow-Methods", kAllowMethods);
    r.headers.emplace_back("Access-Control-Allow-Headers", kAllowHeaders);
    r.headers.emplace_back("Access-Control-Max-Age", "600");
  }
  return r;
}

void Dispatcher::AddCors(const Request& request, Response& response) const {
  const auto origin = request.Header("origin");
  // An unlisted origin gets the answer without CORS headers, and a browser then withholds it from
  // the calling page.
  if (origin.empty() || origins_.count(std::string(origin)) == 0) return;
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  // Tells caches that the answer depends on Origin, so one origin's copy is not served to another.
  response.headers.emplace_back("Vary", "Origin");
}

}  // namespace lumeno::http
