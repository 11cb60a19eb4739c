// Feeds arbitrary bytes to the service's request path: the HTTP parser (Boost.Beast, as the
// server configures it), target and query decoding, the front door, and the JSON, company-field
// and multipart decoders behind it. Nothing here may crash, hang or answer without an envelope.

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cstddef>
#include <cstdint>
#include <string>

#include "companies/company_input.h"
#include "domain/company_changes.h"
#include "http/dispatcher.h"
#include "http/envelope.h"
#include "http/json_input.h"
#include "http/multipart.h"
#include "http/router.h"

namespace {

using namespace lumeno;

// The router is built on the first call and never freed, so the inputs of a run share one table.
// Its handlers decode the request and answer without any storage behind them, which keeps one
// input from affecting the next.
http::Router& Routes() {
  static http::Router* router = [] {
    auto* r = new http::Router();
    r->Add("PUT", "/api/v1/companies/current", [](http::Request& req) {
      LUMENO_PARSE_BODY(body, req);
      auto changes = companies::ReadCompanyChanges(body);
      if (!changes.ok()) return http::Error(changes.status());
      domain::Company company;
      // The decoded changes are also applied to a blank company, so the checks made while applying
      // them see the arbitrary values too.
      Status applied = domain::ApplyCompanyChanges(*changes, &company);
      return applied.ok() ? http::Ok(nullptr) : http::Error(applied);
    });
    r->Add("POST", "/api/v1/auth/verify-otp", [](http::Request& req) {
      LUMENO_PARSE_BODY(body, req);
      // The values read are thrown away; the reads matter for the status they leave in `f`, which
      // decides the answer after all three.
      http::JsonFields f(body);
      (void)f.RequiredString("phoneNumber");
      (void)f.Int("n");
      (void)f.Bool("b");
      return f.status().ok() ? http::Ok(nullptr) : http::Error(f.status());
    });
    r->Add("POST", "/api/v1/companies/current/logo", [](http::Request& req) {
      auto file = http::ReadFormFile(req.Header("content-type"), req.body, "file");
      return file.ok() ? http::Ok(file->data.size()) : http::Error(file.status());
    });
    // Sends the path parameter back, so arbitrary bytes from the target also pass through the
    // writing of the answer.
    r->Add("GET", "/api/v1/team/:userId/role",
           [](http::Request& req) { return http::Ok(std::string(req.Param("userId"))); });
    return r;
  }();
  return *router;
}

void Check(const http::Response& r) {
  // A JSON answer with an empty body has no envelope. The trap ends the process, which the fuzzer
  // records as a failing input; other content types pass.
  if (r.content_type == "application/json" && r.body.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Built once and kept between inputs, so the time goes into handling requests rather than
  // set-up.
  static const http::Dispatcher dispatcher(Routes(), http::StaticFiles(""),
                                           {"http://localhost:5173"});
  // Built with an explicit size, so NUL bytes inside the input are kept.
  const std::string input(reinterpret_cast<const char*>(data), size);

  // 1. The bytes as a whole HTTP request.
  namespace bhttp = boost::beast::http;
  bhttp::request_parser<bhttp::string_body> parser;
  // Headers over 16 KiB or bodies over 64 KiB make the parser report an error.
  parser.header_limit(16 * 1024);
  parser.body_limit(64 * 1024);
  boost::beast::error_code ec;
  parser.put(boost::asio::buffer(input), ec);
  if (!ec && parser.is_header_done()) parser.put_eof(ec);
  // Only a complete request is dispatched. Partial or malformed bytes skip this block but still go
  // through part 2.
  if (parser.is_done()) {
    const auto& msg = parser.get();
    http::Request req;
    req.method = std::string(msg.method_string());
    for (const auto& field : msg) {
      std::string name(field.name_string());
      // Names are lower-cased because the handlers look up "content-type" in that form. The cast
      // matters: std::tolower is undefined for negative values, which a plain char can hold.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      req.headers.emplace_back(name, std::string(field.value()));
    }
    if (!http::ParseTarget(msg.target(), &req.path, &req.query)) {
      // A bad target is marked and still dispatched, so the refusal is checked for an envelope
      // like other answers.
      req.rejected = Status(ErrorCode::kBadRequest, "Malformed request target");
    }
    req.body = msg.body();
    Check(dispatcher.Handle(req));
  }

  // 2. The bytes as the body of each JSON and multipart call.
  for (const char* target :
       {"/api/v1/companies/current", "/api/v1/auth/verify-otp", "/api/v1/companies/current/logo"}) {
    http::Request req;
    // The method has to match the one registered in Routes, or the body would not reach its
    // decoder.
    req.method = std::string(target) == "/api/v1/companies/current" ? "PUT" : "POST";
    req.path = target;
    // The fixed boundary "b" lets an input form valid multipart parts with "--b" lines; a random
    // boundary would seldom match. The JSON calls get the same header.
    req.headers.emplace_back("content-type", "multipart/form-data; boundary=b");
    req.body = input;
    Check(dispatcher.Handle(req));
  }
  return 0;
}
