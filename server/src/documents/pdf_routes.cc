// GET /invoices/:id/pdf and POST /invoices/:id/preview-pdf: a document as PDF bytes, in the
// company's template or in the `template` and `settings` the template screen is trying out.

#include "documents/pdf_routes.h"

#include "companies/company_input.h"
#include "http/envelope.h"
#include "http/json_input.h"

namespace lumeno::documents {
namespace {

using domain::Permission;

// The download name in both forms: plain ASCII in `filename`, the exact name in `filename*`.
std::string ContentDisposition(const char* kind, const std::string& name) {
  std::string ascii;
  std::string encoded;
  static const char* kHex = "0123456789ABCDEF";
  for (unsigned char c : name) {
    const bool plain = c > 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '%' && c != ';';
    ascii += plain || c == ' ' ? static_cast<char>(c) : '_';
    if (std::isalnum(c) ||
        std::string_view("-._~").find(static_cast<char>(c)) != std::string_view::npos) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return std::string(kind) + "; filename=\"" + ascii + "\"; filename*=UTF-8''" + encoded;
}

http::Response PdfAnswer(const StatusOr<DocumentPdf>& pdf, const char* disposition) {
  if (!pdf.ok()) return http::Error(pdf.status());
  http::Response out;
  out.content_type = "application/pdf";
  out.body = pdf->bytes;
  out.headers.emplace_back("Content-Disposition", ContentDisposition(disposition, pdf->file_name));
  out.headers.emplace_back("Cache-Control", "no-store");
  return out;
}

// The preview's body: `template` (one of the five names) and `settings` (the saved settings'
// shape), each optional, checked like a saved change.
StatusOr<domain::CompanyChanges> ReadPreview(const nlohmann::json& body) {
  nlohmann::json shaped = nlohmann::json::object();
  if (auto t = body.find("template"); t != body.end() && !t->is_null()) {
    if (!t->is_string()) return ValidationError("template must be a text");
    shaped["invoiceTemplate"] = *t;
  }
  if (auto s = body.find("settings"); s != body.end() && !s->is_null()) {
    if (!s->is_object()) return ValidationError("settings must be an object");
    shaped["invoiceSettings"] = *s;
  }
  return companies::ReadCompanyChanges(shaped);
}

}  // namespace

void AddDocumentPdfRoutes(http::Router& router, const auth::Guard& guard,
                          DocumentPdfService& document_pdfs) {
  router.Add("GET", "/api/v1/invoices/:id/pdf", [&guard, &document_pdfs](http::Request& r) {
    auto actor = guard.Company(r, Permission::kViewInvoices);
    if (!actor.ok()) return http::Error(actor.status());
    return PdfAnswer(document_pdfs.Render(*actor, std::string(r.Param("id"))), "attachment");
  });
  router.Add("POST", "/api/v1/invoices/:id/preview-pdf",
             [&guard, &document_pdfs](http::Request& r) {
               auto actor = guard.Company(r, Permission::kViewInvoices);
               if (!actor.ok()) return http::Error(actor.status());
               LUMENO_PARSE_BODY(body, r);
               auto trial = ReadPreview(body);
               if (!trial.ok()) return http::Error(trial.status());
               return PdfAnswer(document_pdfs.Preview(*actor, std::string(r.Param("id")), *trial),
                                "inline");
             });
}

}  // namespace lumeno::documents
