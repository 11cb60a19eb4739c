/*
 * Carries out the actions on stored documents and makes new documents out of existing ones. Each
 * action loads its document through Source, asks the domain rules whether its type and status
 * allow the step, and only then writes through the sync service. SetStatus changes the document in
 * place, while Make builds a new one and may mark the source as converted in the same batch. Both
 * answer with the record read back after the write. NextNumber stands apart and only reads the
 * number series.
 */
#include "documents/document_service.h"

namespace lumeno::documents {
namespace {

using domain::DocumentAction;
using nlohmann::json;

// A save request for a new document with the source's header and lines.
json RequestFrom(const json& source, const std::string& target) {
  json request = {{"documentType", target}};
  // Only these fields go over, so the number, status, paid amounts and validity date of the source
  // stay behind. Make sets the invoice date. Foreign discounts are not listed, because
  // ForeignAmount derives them from the cedi discounts at the rate.
  for (const char* key :
       {"partyId", "dueDate", "referenceNumber", "notes", "termsAndConditions", "currencyCode",
        "exchangeRate", "requiresFulfillment", "discountPesewas"}) {
    if (source.contains(key)) request[key] = source[key];
  }
  request["lineItems"] = json::array();
  for (const auto& line : source.value("lineItems", json::array())) {
    json copy = json::object();
    for (const char* key :
         {"itemId", "description", "quantity", "unitPricePesewas", "discountPesewas", "taxRate",
          "unitOfMeasureId", "foreignUnitPriceMinorUnits"}) {
      // Nulls are dropped because an absent field and a null one can differ: BuildLines reads an
      // absent quantity as 0 but refuses a null.
      if (line.contains(key) && !line[key].is_null()) copy[key] = line[key];
    }
    request["lineItems"].push_back(std::move(copy));
  }
  return request;
}

}  // namespace

// Reserves nothing: two calls in a row can give the same number. The document gets its number when
// it is stored.
StatusOr<json> DocumentService::NextNumber(const domain::Actor& actor,
                                           const std::string& document_type) {
  if (!domain::IsDocumentType(document_type)) {
    return ValidationError("documentType must be a known document type");
  }
  auto series = store_.ListNumberSeries(actor.company_id);
  if (!series.ok()) return series.status();
  for (const auto& s : *series) {
    if (s.document_type == document_type) {
      return json{{"nextNumber", domain::FormatDocumentNumber(s.prefix, s.next_number)}};
    }
  }
  return NotFound("No number series for " + document_type);
}

// Gives a missing document its own message; other failures pass through unchanged, so callers
// still have to test the result.
StatusOr<json> DocumentService::Source(const domain::Actor& actor, const std::string& id) {
  auto doc = records_.Live(actor, "invoice", id);
  if (doc.status().code() == ErrorCode::kNotFound) return NotFound("Invoice not found");
  return doc;
}

StatusOr<json> DocumentService::SetStatus(const domain::Actor& actor, const std::string& id,
                                          domain::DocumentAction action, const std::string& status,
                                          const json& extra) {
  auto doc = Source(actor, id);
  if (!doc.ok()) return doc.status();
  LUMENO_RETURN_IF_ERROR(domain::CheckAction((*doc)["documentType"].get<std::string>(),
                                             (*doc)["status"].get<std::string>(), action));
  (*doc)["status"] = status;
  (*doc)["updatedAt"] = FormatInstant(clock_.Now());
  // Laid over the record last, so a key in `extra` would win over the status and time set above.
  // update() takes only objects.
  doc->update(extra);
  LUMENO_RETURN_IF_ERROR(sync_.Apply(actor, "invoice", id, sync::Operation::kUpdate, *doc));
  // Read back instead of returning doc, since the rules applied on storing can settle fields
  // differently, such as a status that depends on time.
  return records_.Answer(actor, "invoice", id);
}

StatusOr<json> DocumentService::Send(const domain::Actor& actor, const std::string& id) {
  return SetStatus(actor, id, DocumentAction::kSend, "Sent");
}

StatusOr<json> DocumentService::Accept(const domain::Actor& actor, const std::string& id) {
  return SetStatus(actor, id, DocumentAction::kAccept, "Accepted");
}

StatusOr<json> DocumentService::Reject(const domain::Actor& actor, const std::string& id,
                                       const std::optional<std::string>& reason) {
  // Must start as an object and not as null, because SetStatus passes it to update(). Without a
  // reason the key is left out altogether.
  json extra = json::object();
  if (reason) extra["rejectionReason"] = *reason;
  return SetStatus(actor, id, DocumentAction::kReject, "Rejected", extra);
}

StatusOr<json> DocumentService::Void(const domain::Actor& actor, const std::string& id) {
  return SetStatus(actor, id, DocumentAction::kVoid, "Void");
}

// Checks neither the source's type nor its status; callers must have done so.
StatusOr<json> DocumentService::Make(const domain::Actor& actor, const json& source,
                                     const std::string& target, const ConversionDates& dates,
                                     bool replaces_source) {
  json request = RequestFrom(source, target);
  const std::string now = FormatInstant(clock_.Now());
  // The first ten characters of an ISO 8601 instant are its date, YYYY-MM-DD. A date given by the
  // caller replaces it below.
  request["invoiceDate"] = now.substr(0, 10);
  if (!dates.invoice_date.is_null()) request["invoiceDate"] = dates.invoice_date;
  if (!dates.due_date.is_null()) request["dueDate"] = dates.due_date;
  auto doc = drafts_.Build(actor, request, nullptr);
  if (!doc.ok()) return doc.status();
  (*doc)["convertedFromId"] = source["id"];
  // Read before the document is moved into the change list, after which doc must not be used.
  const std::string id = (*doc)["id"].get<std::string>();
  std::vector<sync::SyncService::LocalChange> changes = {
      DocumentDrafts::NewDocument(actor, std::move(doc).value())};
  // The source is sent as a whole record, not just the changed fields, and goes in the same
  // ApplyAll call as the new document so that the two are handed over together.
  if (replaces_source) {
    json converted = source;
    converted["status"] = "Converted";
    converted["updatedAt"] = now;
    changes.push_back({"invoice", source["id"].get<std::string>(), sync::Operation::kUpdate,
                       std::move(converted), nullptr});
  }
  LUMENO_RETURN_IF_ERROR(sync_.ApplyAll(actor, changes));
  return records_.Answer(actor, "invoice", id);
}

StatusOr<json> DocumentService::Convert(const domain::Actor& actor, const std::string& id,
                                        const ConversionDates& dates) {
  auto source = Source(actor, id);
  if (!source.ok()) return source.status();
  // Tested ahead of CheckConversion so that any other type gets this message.
  if ((*source)["documentType"] != "Estimate") {
    return Status(ErrorCode::kConflict, "Only an estimate converts to an invoice this way");
  }
  LUMENO_RETURN_IF_ERROR(
      domain::CheckConversion("Estimate", (*source)["status"].get<std::string>(), "SaleInvoice"));
  return Make(actor, *source, "SaleInvoice", dates, true);
}

StatusOr<json> DocumentService::ConvertTo(const domain::Actor& actor, const std::string& id,
                                          const std::string& target_type) {
  // Comes before the source is read, so an unknown type is a validation error whatever the id.
  if (!domain::IsDocumentType(target_type)) {
    return ValidationError("targetDocumentType must be a known document type");
  }
  auto source = Source(actor, id);
  if (!source.ok()) return source.status();
  LUMENO_RETURN_IF_ERROR(domain::CheckConversion((*source)["documentType"].get<std::string>(),
                                                 (*source)["status"].get<std::string>(),
                                                 target_type));
  // The target type alone decides whether the source becomes "Converted". Default dates are null,
  // so Make uses its fallbacks.
  return Make(actor, *source, target_type, {}, domain::ConversionReplacesSource(target_type));
}

// Shared by credit and debit notes. The rule asked is CheckAction, not CheckConversion, and the
// source keeps its status because the last argument to Make is false.
StatusOr<json> DocumentService::Note(const domain::Actor& actor, const std::string& id,
                                     domain::DocumentAction action, const std::string& target) {
  auto source = Source(actor, id);
  if (!source.ok()) return source.status();
  LUMENO_RETURN_IF_ERROR(domain::CheckAction((*source)["documentType"].get<std::string>(),
                                             (*source)["status"].get<std::string>(), action));
  return Make(actor, *source, target, {}, false);
}

StatusOr<json> DocumentService::CreditNote(const domain::Actor& actor, const std::string& id) {
  return Note(actor, id, DocumentAction::kCreditNote, "CreditNote");
}

StatusOr<json> DocumentService::DebitNote(const domain::Actor& actor, const std::string& id) {
  return Note(actor, id, DocumentAction::kDebitNote, "DebitNote");
}

}  // namespace lumeno::documents
