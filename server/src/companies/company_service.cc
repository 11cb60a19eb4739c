/*
 * Edits to an existing company go through Modify, which copies the stored record, applies a change
 * to the copy and hands it back to the store together with the stamp it read, so a concurrent
 * write shows up as a conflict. Image changes touch the file store too, in a fixed order: a new
 * file is put before the record names it, and an old one is removed only after the record has let
 * go of it. Creation and number blocks skip that loop: they check their input, then pass
 * everything to the store in a single call.
 */
#include "companies/company_service.h"

#include <algorithm>

#include "common/crypto.h"
#include "domain/document_rules.h"
#include "domain/image.h"
#include "domain/tax_rate.h"
#include "domain/validation.h"

namespace lumeno::companies {

// The function-local static is built once, on the first call, even when several threads arrive
// together, so the returned reference stays valid for later callers.
const std::vector<domain::NumberSeries>& CompanyService::DefaultSeries() {
  static const std::vector<domain::NumberSeries> kSeries = {
      {"SaleInvoice", "INV", 1},    {"Estimate", "EST", 1},  {"SaleOrder", "SO", 1},
      {"DeliveryChallan", "DC", 1}, {"CreditNote", "CN", 1}, {"PurchaseBill", "PB", 1},
      {"PurchaseOrder", "PO", 1},   {"DebitNote", "DN", 1},
  };
  return kSeries;
}

StatusOr<domain::Membership> CompanyService::Create(const std::string& user_id,
                                                    const std::string& name) {
  const std::string trimmed = domain::Trim(name);
  // The length is checked after trimming, so padding cannot make up the minimum, and the trimmed
  // form is the one stored.
  if (trimmed.size() < 2) return ValidationError("Business name must be at least 2 characters");
  if (trimmed.size() > 200 || !domain::IsCleanText(trimmed)) {
    return ValidationError("Business name is too long or holds invalid characters");
  }
  // One clock reading serves the company, its starting rates, the log entry and the membership, so
  // their times agree exactly.
  const TimePoint now = clock_.Now();
  domain::Company company;
  company.id = NewUuid();
  company.name = trimmed;
  company.created_at = company.updated_at = now;
  domain::ActivityEntry activity{NewUuid(),        company.id, user_id, "",
                                 "CompanyCreated", trimmed,    now};
  LUMENO_RETURN_IF_ERROR(store_.CreateCompany(
      company, user_id, DefaultSeries(), domain::GhanaStartingRates(company.id, now), activity));
  domain::Membership m;
  m.company_id = company.id;
  m.company_name = company.name;
  m.user_id = user_id;
  m.role = domain::Role::kOwner;
  m.joined_at = now;
  return m;
}

StatusOr<domain::Company> CompanyService::Get(const std::string& company_id) {
  auto found = store_.FindCompany(company_id);
  if (!found.ok()) return found.status();
  // A missing company arrives as an OK status holding an empty optional, so both levels must be
  // checked before the double dereference below.
  if (!found->has_value()) return NotFound("Company not found");
  return **found;
}

// `change` runs again on a fresh copy after each conflict, up to five times. It must therefore
// depend only on the record it is given, and overwrite rather than accumulate anything it
// captures.
template <typename Fn>
StatusOr<domain::Company> CompanyService::Modify(const domain::Actor& actor,
                                                 const std::string& action, Fn&& change) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    auto current = Get(actor.company_id);
    if (!current.ok()) return current.status();
    domain::Company next = *current;
    // An error from `change` ends the call before anything is written or logged. The stamp set
    // next moves forward even if the clock does not: with 10.005 s stored and a clock at 10.003 s,
    // it becomes 10.006 s.
    LUMENO_RETURN_IF_ERROR(change(next));
    // A strictly later stamp, so that the next writer's check sees this change.
    next.updated_at = std::max(clock_.Now(), current->updated_at + std::chrono::milliseconds(1));
    domain::ActivityEntry activity{NewUuid(), actor.company_id, actor.user_id,  "",
                                   action,    std::nullopt,     next.updated_at};
    Status s = store_.UpdateCompany(next, current->updated_at, activity);
    if (s.ok()) return next;
    // Only a conflict is worth another read; other errors go straight back to the caller.
    if (s.code() != ErrorCode::kConflict) return s;
  }
  return Status(ErrorCode::kConflict, "The company is being changed by someone else. Try again.");
}

StatusOr<domain::Company> CompanyService::Update(const domain::Actor& actor,
                                                 const domain::CompanyChanges& changes) {
  return Modify(actor, "CompanySettingsUpdated",
                [&](domain::Company& c) { return ApplyCompanyChanges(changes, &c); });
}

StatusOr<domain::Company> CompanyService::SetImage(const domain::Actor& actor, ImageSlot slot,
                                                   const std::string& bytes) {
  if (bytes.empty()) return ValidationError("The file is empty");
  if (bytes.size() > domain::kMaxImageBytes) {
    return Status(ErrorCode::kPayloadTooLarge, "File too large. Maximum size is 2 MB.");
  }
  const auto type = domain::SniffImageType(bytes);
  if (!type) {
    return Status(ErrorCode::kUnsupportedMediaType, "Invalid file type. Use PNG, JPG, or WebP.");
  }
  const bool logo = slot == ImageSlot::kLogo;
  // The random part gives each upload its own name, so the file the record still points to is not
  // overwritten. The extension comes from the detected content type.
  const std::string name = (logo ? "logo-" : "signature-") + RandomToken(24) + "." + *type;
  LUMENO_RETURN_IF_ERROR(files_.Put(name, bytes));
  std::optional<std::string> previous;
  auto updated =
      Modify(actor, logo ? "LogoUploaded" : "SignatureUploaded", [&](domain::Company& c) {
        auto& field = logo ? c.logo_file : c.signature_file;
        // Set again on each attempt, so it ends up as the file that the successful write replaced.
        // If another upload swaps A for B between two attempts, this one removes B.
        previous = field;
        field = name;
        return Status::Ok();
      });
  if (!updated.ok()) {
    // The record never came to name the new file, so it is taken back; the old image stays in use.
    files_.Remove(name);
    return updated.status();
  }
  if (previous) files_.Remove(*previous);
  return updated;
}

StatusOr<domain::Company> CompanyService::DeleteSignature(const domain::Actor& actor) {
  std::optional<std::string> previous;
  auto updated = Modify(actor, "SignatureDeleted", [&](domain::Company& c) {
    previous = c.signature_file;
    c.signature_file.reset();
    return Status::Ok();
  });
  // Without a stored signature the record is still written and the action logged, but there is no
  // file to remove.
  if (updated.ok() && previous) files_.Remove(*previous);
  return updated;
}

StatusOr<std::vector<domain::NumberSeries>> CompanyService::Numbering(
    const std::string& company_id) {
  return store_.ListNumberSeries(company_id);
}

StatusOr<storage::NumberBlocks> CompanyService::TakeNumberBlocks(
    const domain::Actor& actor, const std::string& device_id,
    const std::vector<storage::NumberBlockRequest>& requests) {
  if (device_id.empty() || device_id.size() > 100 || !domain::IsCleanText(device_id)) {
    return ValidationError("deviceId is required (at most 100 characters)");
  }
  if (requests.empty()) return ValidationError("blocks must list at least one document type");
  // Every entry is checked before the store is called, so one bad entry means no numbers are taken
  // for the others either.
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const auto& r = requests[i];
    if (!domain::IsDocumentType(r.document_type)) {
      return ValidationError("Unknown document type \"" + r.document_type + "\"");
    }
    // Entries before `i` are already known to be distinct, valid types. For SaleInvoice, Estimate,
    // SaleInvoice the third entry matches the first at j = 0 and the request is refused.
    for (std::size_t j = 0; j < i; ++j) {
      if (requests[j].document_type == r.document_type) {
        return ValidationError("blocks lists " + r.document_type + " twice");
      }
    }
    if (r.count < 1 || r.count > kMaxBlockSize) {
      return ValidationError("count must be a whole number from 1 to " +
                             std::to_string(kMaxBlockSize));
    }
  }
  return store_.TakeNumberBlocks(actor.company_id, device_id, actor.user_id, requests,
                                 clock_.Now());
}

}  // namespace lumeno::companies
