// POST /companies; GET and PUT /companies/current; logo and signature upload; DELETE of the
// signature; GET /companies/current/numbering and POST /companies/current/numbering/blocks.

#include "companies/company_routes.h"

#include "auth/auth_json.h"
#include "companies/company_input.h"
#include "companies/company_json.h"
#include "domain/permissions.h"
#include "http/envelope.h"
#include "http/json_input.h"
#include "http/multipart.h"
#include "http/static_files.h"

namespace lumeno::companies {
namespace {

using domain::Permission;

// Where stored files are served: the configured public address, else this request's host.
std::string FileBase(const std::string& public_url, const http::Request& r) {
  // Trailing slashes are stripped from either source, so the joined path has a single slash. With
  // no configured address and no Host header the base is empty and the result is a path on the
  // same server.
  std::string base = public_url;
  if (base.empty()) {
    const auto host = r.Header("host");
    if (!host.empty()) base = "http://" + std::string(host);
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/api/v1/files/";
}

// Shared ending of the handlers that answer with the company record. It takes the service's
// StatusOr unopened, so a failed read or save becomes an error answer here and the handlers need
// no check of their own.
http::Response CompanyAnswer(const std::string& public_url, const http::Request& r,
                             const StatusOr<domain::Company>& company) {
  if (!company.ok()) return http::Error(company.status());
  return http::Ok(CompanyJson(*company, FileBase(public_url, r)));
}

// Common body of the logo and signature uploads, which differ just in `slot`. The caller is
// checked before the form is parsed, so a refused request costs no parsing. The image must be in
// the form field named "file", and its bytes go to SetImage under the actor's company.
http::Response Upload(const auth::Guard& guard, CompanyService& companies,
                      const std::string& public_url, http::Request& r, ImageSlot slot) {
  auto actor = guard.Company(r, Permission::kEditCompanySettings);
  if (!actor.ok()) return http::Error(actor.status());
  auto file = http::ReadFormFile(r.Header("content-type"), r.body, "file");
  if (!file.ok()) return http::Error(file.status());
  return CompanyAnswer(public_url, r, companies.SetImage(*actor, slot, file->data));
}

}  // namespace

// The handlers run long after this returns. They hold `guard` and `companies` by reference, so
// both must outlive the router, and take their own copy of `public_url`, whose argument may be a
// temporary.
void AddCompanyRoutes(http::Router& router, const auth::Guard& guard, CompanyService& companies,
                      const std::string& public_url) {
  router.Add("POST", "/api/v1/companies", [&guard, &companies](http::Request& r) {
    // User and not Company: someone creating a first business has no company to name in
    // X-Company-Id yet.
    auto principal = guard.User(r);
    if (!principal.ok()) return http::Error(principal.status());
    LUMENO_PARSE_BODY(body, r);
    http::JsonFields f(body);
    // A missing name is noted in `f` and not returned at once, so the status check must come
    // before `name` is used.
    const std::string name = f.RequiredString("name");
    if (!f.status().ok()) return http::Error(f.status());
    auto membership = companies.Create(principal->user_id, name);
    if (!membership.ok()) return http::Error(membership.status());
    // Answers with the creator's membership, not the company record that the other routes return.
    return http::Ok(auth::MembershipJson(*membership), 201);
  });

  router.Add("GET", "/api/v1/companies/current",
             [&guard, &companies, public_url](http::Request& r) {
               // Every member reads the record: the client needs it on every screen.
               auto actor = guard.Company(r, std::nullopt);
               if (!actor.ok()) return http::Error(actor.status());
               return CompanyAnswer(public_url, r, companies.Get(actor->company_id));
             });

  router.Add("PUT", "/api/v1/companies/current",
             [&guard, &companies, public_url](http::Request& r) {
               auto actor = guard.Company(r, Permission::kEditCompanySettings);
               if (!actor.ok()) return http::Error(actor.status());
               LUMENO_PARSE_BODY(body, r);
               // The body is read in full before Update is called, so an invalid field leaves the
               // stored record as it was.
               auto changes = ReadCompanyChanges(body);
               if (!changes.ok()) return http::Error(changes.status());
               return CompanyAnswer(public_url, r, companies.Update(*actor, *changes));
             });

  router.Add("POST", "/api/v1/companies/current/logo",
             [&guard, &companies, public_url](http::Request& r) {
               return Upload(guard, companies, public_url, r, ImageSlot::kLogo);
             });
  router.Add("POST", "/api/v1/companies/current/signature",
             [&guard, &companies, public_url](http::Request& r) {
               return Upload(guard, companies, public_url, r, ImageSlot::kSignature);
             });

  router.Add("DELETE", "/api/v1/companies/current/signature",
             [&guard, &companies, public_url](http::Request& r) {
               auto actor = guard.Company(r, Permission::kEditCompanySettings);
               if (!actor.ok()) return http::Error(actor.status());
               return CompanyAnswer(public_url, r, companies.DeleteSignature(*actor));
             });

  router.Add("GET", "/api/v1/companies/current/numbering", [&guard, &companies](http::Request& r) {
    // No permission is asked for here beyond what the route's row in the table demands; membership
    // is still checked.
    auto actor = guard.Company(r, std::nullopt);
    if (!actor.ok()) return http::Error(actor.status());
    auto series = companies.Numbering(actor->company_id);
    if (!series.ok()) return http::Error(series.status());
    return http::Ok(NumberingJson(*series));
  });

  // Body: `deviceId`, `blocks` (each `documentType`, `count`). Answer: `deviceCode` and `blocks`
  // (each `documentType`, `prefix`, `firstNumber`, `lastNumber`), in the order asked.
  router.Add("POST", "/api/v1/companies/current/numbering/blocks",
             [&guard, &companies](http::Request& r) {
               // Taking numbers goes with writing invoices, so this asks for kCreateInvoice where
               // the other changes to the company ask for kEditCompanySettings.
               auto actor = guard.Company(r, Permission::kCreateInvoice);
               if (!actor.ok()) return http::Error(actor.status());
               LUMENO_PARSE_BODY(body, r);
               http::JsonFields f(body);
               const std::string device = f.RequiredString("deviceId");
               if (!f.status().ok()) return http::Error(f.status());
               const auto list = body.find("blocks");
               // The end test must come first, since `list` may not be dereferenced when the key
               // is absent.
               if (list == body.end() || !list->is_array()) {
                 return http::Error(ValidationError("blocks must be a list"));
               }
               // Checked before the loop, so an overlong list is refused without reading its
               // entries. An empty list passes and reaches the service with no requests.
               if (list->size() > 8)
                 return http::Error(ValidationError("blocks lists at most 8 document types"));
               std::vector<storage::NumberBlockRequest> requests;
               for (const auto& entry : *list) {
                 // JsonFields is given objects only, so an entry such as 5 or "x" is turned away
                 // first.
                 if (!entry.is_object())
                   return http::Error(ValidationError("Each block must be an object"));
                 http::JsonFields e(entry);
                 // Braces evaluate from left to right, so `documentType` is read before `count`. A
                 // count that is left out is passed on as 0.
                 storage::NumberBlockRequest request{e.RequiredString("documentType"),
                                                     e.Int("count").value_or(0)};
                 if (!e.status().ok()) return http::Error(e.status());
                 requests.push_back(std::move(request));
               }
               // Called once, after the whole list has been read, so a bad third entry means that
               // no numbers are taken for the first two either.
               auto taken = companies.TakeNumberBlocks(*actor, device, requests);
               if (!taken.ok()) return http::Error(taken.status());
               return http::Ok(NumberBlocksJson(*taken));
             });
}

// `files` is held by reference and must outlive the router.
void AddFileRoutes(http::Router& router, storage::FileStore& files) {
  // Public, like an image on a web page: names are long random texts, never listed.
  router.Add("GET", "/api/v1/files/:name", [&files](http::Request& r) {
    const std::string name(r.Param("name"));
    // The name comes from the URL, so its form is checked before the store is asked. A malformed
    // name and an absent file get the same answer.
    if (!storage::IsStoredFileName(name)) return http::Error(NotFound("File not found"));
    auto bytes = files.Get(name);
    // Get has three outcomes: a failed Status when reading went wrong, an empty optional when
    // there is no such file, and the bytes.
    if (!bytes.ok()) return http::Error(bytes.status());
    if (!bytes->has_value()) return http::Error(NotFound("File not found"));
    http::Response out;
    out.content_type = std::string(http::MimeTypeFor(name));
    // The first star opens the StatusOr and the second the optional; moving spares a copy of the
    // whole file.
    out.body = std::move(**bytes);
    // 31536000 seconds are 365 days. A browser may not ask again in that time, so the bytes behind
    // a name must not change: a new image needs a new name.
    out.headers.emplace_back("Cache-Control", "public, max-age=31536000, immutable");
    return out;
  });
}

}  // namespace lumeno::companies
