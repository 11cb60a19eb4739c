/*
 * Turns a stored document and its company's details into PDF bytes with a download name. Render
 * uses the company as stored, while Preview first lays trial template values over the company it
 * has read; both then go through Draw, which reads the document, builds the render model and adds
 * the images. A company or document that cannot be read ends the call with its own status, but an
 * image that cannot be used only costs the picture.
 */
#include "documents/document_pdf.h"

#include <stdexcept>

#include "common/log.h"
#include "domain/image.h"
#include "sync/record_kinds.h"

namespace lumeno::documents {

pdf::Settings PdfSettings(const domain::InvoiceSettings& saved) {
  pdf::Settings s;
  s.paper_size = saved.paper_size.value_or(s.paper_size);
  s.is_landscape = saved.is_landscape.value_or(s.is_landscape);
  s.accent_color = saved.accent_color.value_or(s.accent_color);
  s.branded_accent_color = saved.branded_accent_color.value_or(s.branded_accent_color);
  s.show_company_address = saved.show_company_address.value_or(s.show_company_address);
  s.show_company_phone = saved.show_company_phone.value_or(s.show_company_phone);
  s.show_company_email = saved.show_company_email.value_or(s.show_company_email);
  s.show_company_tin = saved.show_company_tin.value_or(s.show_company_tin);
  s.show_company_website = saved.show_company_website.value_or(s.show_company_website);
  s.show_signature = saved.show_signature.value_or(s.show_signature);
  // Unlike the fields above, an absent footer becomes empty instead of keeping the default in s. A
  // longer one is cut to kFooterMaxLength bytes.
  s.footer_text = saved.footer_text.value_or("").substr(0, pdf::kFooterMaxLength);
  return s;
}

bool DocumentPdfService::CheckReady() const {
  const std::string problem = renderer_.Problem();
  if (problem.empty()) return true;
  LogError("document PDFs cannot be rendered: " + problem + " (set --pdf-font-dir)");
  return false;
}

StatusOr<DocumentPdf> DocumentPdfService::Render(const domain::Actor& actor,
                                                 const std::string& id) {
  auto company = companies_.Get(actor.company_id);
  if (!company.ok()) return company.status();
  return Draw(actor, id, *company);
}

StatusOr<DocumentPdf> DocumentPdfService::Preview(const domain::Actor& actor, const std::string& id,
                                                  const domain::CompanyChanges& trial) {
  auto company = companies_.Get(actor.company_id);
  if (!company.ok()) return company.status();
  // Copying just these three fields keeps any other change in the trial out of the preview.
  domain::CompanyChanges only_template;
  only_template.invoice_template = trial.invoice_template;
  only_template.invoice_settings_given = trial.invoice_settings_given;
  only_template.invoice_settings = trial.invoice_settings;
  // Changes the local company only. A refused trial ends here, before the document is read.
  LUMENO_RETURN_IF_ERROR(domain::ApplyCompanyChanges(only_template, &*company));
  return Draw(actor, id, *company);
}

StatusOr<DocumentPdf> DocumentPdfService::Draw(const domain::Actor& actor, const std::string& id,
                                               const domain::Company& company) {
  // Dereferenced below without a test, so "invoices" must stay a known record kind.
  const sync::RecordKind* kind = sync::FindRecordKind("invoices");
  auto document = records_.Get(actor, *kind, id);
  if (!document.ok()) return document.status();
  const pdf::CompanyBlock block{company.name,
                                company.address.value_or(""),
                                company.city.value_or(""),
                                company.region.value_or(""),
                                company.phone.value_or(""),
                                company.email.value_or(""),
                                company.tin.value_or(""),
                                company.website.value_or("")};
  pdf::RenderModel model =
      pdf::BuildRenderModel(*document, block, PdfSettings(company.invoice_settings));
  model.logo = CompanyImage(company.logo_file, "logo");
  // The signature file is read only when the settings show it; the logo has no such switch here.
  if (model.settings.show_signature) {
    model.signature = CompanyImage(company.signature_file, "signature");
  }
  // The renderer reports failure by throwing. The detail goes to the log and the caller gets a
  // general message as a status.
  try {
    return DocumentPdf{renderer_.Render(model, company.invoice_template),
                       pdf::PdfFileName(model.invoice_number)};
  } catch (const std::exception& e) {
    LogError(std::string("document PDF failed: ") + e.what());
    return Status(ErrorCode::kInternal, "The PDF could not be made; please try again later");
  }
}

std::optional<pdf::Image> DocumentPdfService::CompanyImage(const std::optional<std::string>& file,
                                                           const char* what) {
  if (!file) return std::nullopt;
  auto bytes = files_.Get(*file);
  // A status around an optional: the first test catches a failed read, the second a read that
  // found nothing. The status must be tested first.
  if (!bytes.ok() || !bytes->has_value()) {
    LogError(std::string("document PDF: the company's ") + what + " file " + *file +
             " cannot be read; drawn without it");
    return std::nullopt;
  }
  // The type comes from the bytes, not the file name. An unrecognised image gives an empty
  // optional, which differs from both names and so takes this branch too.
  const auto type = domain::SniffImageType(**bytes);
  if (type != "png" && type != "jpg") {
    LogInfo(std::string("document PDF: the company's ") + what + " is " + type.value_or("unknown") +
            ", not PNG or JPEG; drawn without it");
    return std::nullopt;
  }
  return pdf::Image{std::move(**bytes)};
}

}  // namespace lumeno::documents
