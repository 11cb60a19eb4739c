#pragma once

// The service's own document PDFs: the stored document (with its party and lines) in the
// company's template, or in a template and settings being tried out on the template screen.
// Documents are read in the actor's company only, so another company's id is NOT_FOUND. The logo
// and signature come from the file store; PNG and JPEG are drawn, other formats are left out with
// a log line. Thread-safe.

#include <nlohmann/json.hpp>
#include <string>

#include "common/status.h"
#include "companies/company_service.h"
#include "domain/company_changes.h"
#include "pdf/renderer.h"
#include "records/record_service.h"
#include "storage/file_store.h"

namespace lumeno::documents {

struct DocumentPdf {
  std::string bytes;
  std::string file_name;  // safe to use as a download name: "INV-0042.pdf"
};

class DocumentPdfService {
 public:
  DocumentPdfService(records::RecordService& records, companies::CompanyService& companies,
                     storage::FileStore& files, pdf::Renderer renderer)
      : records_(records), companies_(companies), files_(files), renderer_(std::move(renderer)) {}

  // Logs a line when rendering cannot work (the font files are missing); answers whether it can.
  bool CheckReady() const;

  StatusOr<DocumentPdf> Render(const domain::Actor& actor, const std::string& id);
  // As Render, with the company's template and settings changed by `trial` (not stored). Only
  // `invoice_template` and `invoice_settings` of `trial` are read.
  StatusOr<DocumentPdf> Preview(const domain::Actor& actor, const std::string& id,
                                const domain::CompanyChanges& trial);

 private:
  StatusOr<DocumentPdf> Draw(const domain::Actor& actor, const std::string& id,
                             const domain::Company& company);
  std::optional<pdf::Image> CompanyImage(const std::optional<std::string>& file, const char* what);

  records::RecordService& records_;
  companies::CompanyService& companies_;
  storage::FileStore& files_;
  pdf::Renderer renderer_;
};

// The template settings a company's saved ones print with (defaults for the absent fields).
pdf::Settings PdfSettings(const domain::InvoiceSettings& saved);

}  // namespace lumeno::documents
