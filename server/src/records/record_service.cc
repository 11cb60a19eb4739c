#include "records/record_service.h"

#include <algorithm>

#include "common/crypto.h"
#include "documents/document_save.h"
#include "domain/change_rules.h"
#include "domain/document_rules.h"
#include "sync/entities.h"

namespace lumeno::records {
namespace {

using nlohmann::json;

const char* NameOf(const std::string& entity_type) {
  if (entity_type == "party") return "Party";
  if (entity_type == "item") return "Item";
  if (entity_type == "invoice") return "Invoice";
  if (entity_type == "payment") return "Payment";
  if (entity_type == "expense") return "Expense";
  if (entity_type == "expense_category") return "Expense category";
  return "Account";
}

// Absent and null are the same to the client; its local path leaves null fields out.
json WithoutNulls(const json& record) {
  json out = json::object();
  for (const auto& [key, value] : record.items()) {
    if (value.is_null()) continue;
    if (key == "lineItems" && value.is_array()) {
      json lines = json::array();
      for (const auto& line : value) lines.push_back(WithoutNulls(line));
      out[key] = std::move(lines);
    } else {
      out[key] = value;
    }
  }
  return out;
}

// The rates in force: for each levy the active rate with the latest start.
domain::TaxRateSet RatesFrom(const std::vector<domain::TaxRate>& rows) {
  domain::TaxRateSet set;
  bool vat = false, nhil = false, getfund = false, covid = false;
  for (const auto& r : rows) {
    const double percent = static_cast<double>(r.rate_hundredths) / 100.0;
    if (r.tax_type == "VAT" && !vat) set.vat = percent, vat = true;
    if (r.tax_type == "NHIL" && !nhil) set.nhil = percent, nhil = true;
    if (r.tax_type == "GETFund" && !getfund) set.getfund = percent, getfund = true;
    if (r.tax_type == "CovidLevy" && !covid) set.covid_levy = percent, covid = true;
  }
  return set;
}

// A foreign document's payment: the amount in its currency F (or, without one, the pesewas
// amount taken back to the currency at the rate), the rate r used (the request's or the
// document's), its pesewas round(F x r) and the realised gain or loss round(F x (r - the
// document's rate)), positive for a gain.
StatusOr<json> ForeignPayment(const json& doc, const json& body) {
  const json rate_given = body.value("exchangeRate", json());
  const json rate = rate_given.is_number() && rate_given.get<double>() > 0
                        ? rate_given
                        : doc.value("exchangeRate", json());
  if (!rate.is_number() || rate.get<double>() <= 0) {
    return ValidationError("A foreign payment needs an exchange rate above 0");
  }
  const double r = rate.get<double>();
  const json foreign = body.value("foreignAmountMinorUnits", json());
  const json pesewas = body.value("amountPesewas", json());
  if (!foreign.is_number_integer() && !pesewas.is_number_integer()) {
    return ValidationError("A foreign payment needs its amount above 0");
  }
  const json doc_rate = doc.value("exchangeRate", json());
  const auto figures = domain::ForeignPayment(
      pesewas.is_number_integer() ? pesewas.get<int64_t>() : 0,
      foreign.is_number_integer() ? std::optional<int64_t>(foreign.get<int64_t>()) : std::nullopt,
      r, doc_rate.is_number() ? doc_rate.get<double>() : r);
  if (!figures) return ValidationError("The payment's amount is too large");
  if (figures->foreign_amount_minor_units <= 0) {
    return ValidationError("A foreign payment needs its amount above 0");
  }
  return json{{"amountPesewas", figures->amount_pesewas},
              {"foreignAmountMinorUnits", figures->foreign_amount_minor_units},
              {"exchangeRate", r},
              {"exchangeGainLossPesewas", figures->exchange_gain_loss_pesewas}};
}

// The behaviour of a kind that adds nothing.
class PlainKind : public KindBehaviour {
 public:
  std::string_view entity_type() const override { return ""; }
};

}  // namespace

RecordService::RecordService(storage::RecordStore& store, storage::CompanyStore& company_store,
                             storage::TaxRateStore& tax_rate_store, sync::SyncService& sync,
                             const Clock& clock,
                             const std::vector<const KindBehaviour*>& behaviours)
    : store_(store),
      company_store_(company_store),
      tax_rate_store_(tax_rate_store),
      sync_(sync),
      clock_(clock) {
  for (const KindBehaviour* b : behaviours) behaviours_.emplace(b->entity_type(), b);
}

const KindBehaviour& RecordService::BehaviourOf(std::string_view entity_type) const {
  static const PlainKind plain;
  const auto it = behaviours_.find(entity_type);
  return it == behaviours_.end() ? plain : *it->second;
}

StatusOr<RecordList> RecordService::List(const domain::Actor& actor, const sync::RecordKind& kind,
                                         const ListRequest& request) {
  storage::RecordListQuery q;
  q.company_id = actor.company_id;
  q.entity_type = kind.entity_type;
  q.joins = kind.joins;
  q.order = kind.order;
  q.search_fields = kind.search_fields;
  for (const auto& f : kind.filters) {
    if (auto it = request.params.find(f.param); it != request.params.end()) {
      q.conditions.push_back({f.field, f.op, it->second});
    }
  }
  if (auto it = request.params.find("search"); it != request.params.end()) q.search = it->second;
  if (auto it = request.params.find("lowStockOnly"); it != request.params.end()) {
    q.low_stock_only = kind.low_stock_filter && it->second == "true";
  }
  for (const auto& [field, key] : kind.extras) q.extra_fields.push_back(field);
  RecordList out;
  if (kind.paged) {
    out.page = std::max<int64_t>(1, request.page);
    out.page_size = std::clamp<int64_t>(request.page_size, 1, kMaxPageSize);
    q.limit = out.page_size;
    q.offset = (out.page - 1) * out.page_size;
  }
  auto page = store_.ListSyncRecords(q);
  if (!page.ok()) return page.status();
  for (const auto& listed : page->records) {
    json record = json::parse(listed.payload);
    record.erase("lineItems");  // lists carry the documents' headers only
    for (std::size_t i = 0; i < kind.extras.size(); ++i) {
      if (listed.extras[i]) record[kind.extras[i].second] = *listed.extras[i];
    }
    out.records.push_back(WithoutNulls(record));
  }
  out.total_count = page->total_count;
  if (!kind.paged) out.page_size = std::max<int64_t>(1, out.total_count);
  LUMENO_RETURN_IF_ERROR(BehaviourOf(kind.entity_type).AddFigures(actor, out.records));
  return out;
}

StatusOr<json> RecordService::Live(const domain::Actor& actor, const std::string& entity_type,
                                   const std::string& id) {
  auto found = store_.FindSyncRecord(actor.company_id, entity_type, id);
  if (!found.ok()) return found.status();
  if (!found->has_value() || (*found)->is_deleted) {
    return NotFound(std::string(NameOf(entity_type)) + " not found");
  }
  return json::parse((*found)->payload);
}

StatusOr<json> RecordService::Answer(const domain::Actor& actor, const std::string& entity_type,
                                     const std::string& id) {
  auto record = Live(actor, entity_type, id);
  if (!record.ok()) return record.status();
  if (entity_type == "invoice") {
    auto party =
        store_.FindSyncRecord(actor.company_id, "party", (*record)["partyId"].get<std::string>());
    if (!party.ok()) return party.status();
    if (party->has_value()) {
      const json p = json::parse((*party)->payload);
      (*record)["partyName"] = p.value("name", json());
      (*record)["partyEmail"] = p.value("email", json());
      (*record)["partyPhone"] = p.value("phone", json());
    }
    storage::RecordListQuery payments;
    payments.company_id = actor.company_id;
    payments.entity_type = "payment";
    payments.conditions = {{"invoiceId", storage::RecordCondition::Op::kEquals, id}};
    payments.order = {{"paymentDate"}, {"createdAt"}};
    auto listed = store_.ListSyncRecords(payments);
    if (!listed.ok()) return listed.status();
    (*record)["payments"] = json::array();
    for (const auto& p : listed->records) {
      (*record)["payments"].push_back(WithoutNulls(json::parse(p.payload)));
    }
  }
  const KindBehaviour& behaviour = BehaviourOf(entity_type);
  std::vector<json> one = {WithoutNulls(*record)};
  LUMENO_RETURN_IF_ERROR(behaviour.AddFigures(actor, one));
  LUMENO_RETURN_IF_ERROR(behaviour.AddDetails(actor, one.front()));
  return one.front();
}

StatusOr<json> RecordService::Get(const domain::Actor& actor, const sync::RecordKind& kind,
                                  const std::string& id) {
  return Answer(actor, kind.entity_type, id);
}

StatusOr<json> RecordService::Create(const domain::Actor& actor, const sync::RecordKind& kind,
                                     const json& body) {
  if (kind.entity_type == "invoice") return SaveDocument(actor, body, nullptr);
  if (kind.entity_type == "payment") {
    return ValidationError("A payment is recorded against its document");
  }
  json record = json::object();
  for (const auto& field : kind.writable) {
    if (auto it = body.find(field); it != body.end() && !it->is_null()) record[field] = *it;
  }
  const std::string id = NewUuid();
  record["createdAt"] = record["updatedAt"] = FormatInstant(clock_.Now());
  LUMENO_RETURN_IF_ERROR(
      sync_.Apply(actor, kind.entity_type, id, sync::Operation::kCreate, record));
  LUMENO_RETURN_IF_ERROR(BehaviourOf(kind.entity_type).AfterChange(actor, id));
  return Answer(actor, kind.entity_type, id);
}

StatusOr<json> RecordService::Update(const domain::Actor& actor, const sync::RecordKind& kind,
                                     const std::string& id, const json& body) {
  auto existing = Live(actor, kind.entity_type, id);
  if (!existing.ok()) return existing.status();
  if (kind.entity_type == "invoice") return SaveDocument(actor, body, &*existing);
  if (kind.entity_type == "payment") {
    return domain::DecidePaymentChange(
        {}, {domain::PaymentChange::Kind::kAlter, std::nullopt, "", false});
  }
  // A save replaces every field the form holds: an absent field is cleared. An item's pharmacy
  // details count as held only when the body carries some of them (the form shows them only for
  // pharmacy companies); otherwise the stored ones stay.
  json record = *existing;
  const bool pharmacy = sync::CarriesPharmacyFields(body);
  for (const auto& field : kind.writable) {
    if (std::find(kind.create_only.begin(), kind.create_only.end(), field) !=
            kind.create_only.end() ||
        (!pharmacy && sync::IsPharmacyField(field))) {
      continue;
    }
    auto it = body.find(field);
    record[field] = it == body.end() ? json() : *it;
  }
  record["updatedAt"] = FormatInstant(clock_.Now());
  LUMENO_RETURN_IF_ERROR(
      sync_.Apply(actor, kind.entity_type, id, sync::Operation::kUpdate, record));
  LUMENO_RETURN_IF_ERROR(BehaviourOf(kind.entity_type).AfterChange(actor, id));
  return Answer(actor, kind.entity_type, id);
}

Status RecordService::Delete(const domain::Actor& actor, const sync::RecordKind& kind,
                             const std::string& id) {
  auto existing = Live(actor, kind.entity_type, id);
  if (!existing.ok()) return existing.status();
  return sync_.Apply(actor, kind.entity_type, id, sync::Operation::kDelete, json::object());
}

StatusOr<json> RecordService::BuildDocument(const domain::Actor& actor, const json& body,
                                            const json* existing) {
  const json type = body.value("documentType", json());
  if (!existing && !(type.is_string() && domain::IsDocumentType(type.get<std::string>()))) {
    return ValidationError("documentType is required and must be a known document type");
  }
  const json party_id = body.value("partyId", json());
  if (!party_id.is_string()) return ValidationError("partyId is required");
  auto party = Live(actor, "party", party_id.get<std::string>());
  if (!party.ok()) return party.status();

  auto context = DocumentContext(actor);
  if (!context.ok()) return context.status();

  const std::string id = existing ? (*existing)["id"].get<std::string>() : NewUuid();
  auto doc = documents::BuildDocument(body, existing, *context, "pending", actor.user_id);
  if (!doc.ok()) return doc.status();
  (*doc)["id"] = id;
  return doc;
}

StatusOr<documents::SaveContext> RecordService::DocumentContext(const domain::Actor& actor) {
  auto company = company_store_.FindCompany(actor.company_id);
  if (!company.ok()) return company.status();
  if (!company->has_value()) return NotFound("Company not found");
  auto rates = tax_rate_store_.ListTaxRates(actor.company_id, std::nullopt, true);
  if (!rates.ok()) return rates.status();
  return documents::SaveContext{RatesFrom(*rates), (*company)->tax_scheme == "FlatRate",
                                (*company)->is_tax_inclusive, FormatInstant(clock_.Now())};
}

sync::SyncService::LocalChange RecordService::NewDocument(const domain::Actor& actor, json doc) {
  const std::string id = doc["id"].get<std::string>();
  // The number is taken in the creating transaction: a refused creation gives it back, and two
  // creations never share one.
  return {"invoice", id, sync::Operation::kCreate, std::move(doc),
          [company = actor.company_id](storage::SyncTransaction& tx, json& record) {
            record["invoiceNumber"] =
                tx.TakeDocumentNumber(company, record["documentType"].get<std::string>());
            return Status::Ok();
          }};
}

StatusOr<json> RecordService::SaveDocument(const domain::Actor& actor, const json& body,
                                           const json* existing) {
  auto doc = BuildDocument(actor, body, existing);
  if (!doc.ok()) return doc.status();
  const std::string id = (*doc)["id"].get<std::string>();
  if (existing) {
    LUMENO_RETURN_IF_ERROR(sync_.Apply(actor, "invoice", id, sync::Operation::kUpdate, *doc));
  } else {
    LUMENO_RETURN_IF_ERROR(sync_.ApplyAll(actor, {NewDocument(actor, std::move(doc).value())}));
  }
  return Answer(actor, "invoice", id);
}

StatusOr<json> RecordService::RecordPayment(const domain::Actor& actor,
                                            const std::string& document_id, const json& body) {
  auto doc = Live(actor, "invoice", document_id);
  if (doc.status().code() == ErrorCode::kNotFound) return NotFound("Invoice not found");
  if (!doc.ok()) return doc.status();
  const std::string type = (*doc)["documentType"].get<std::string>();
  LUMENO_RETURN_IF_ERROR(domain::CheckAction(type, (*doc)["status"].get<std::string>(),
                                             domain::DocumentAction::kRecordPayment));
  const std::string now = FormatInstant(clock_.Now());
  json payment = {{"direction", type == "PurchaseBill" ? "Out" : "In"},
                  {"partyId", (*doc)["partyId"]},
                  {"invoiceId", document_id},
                  {"createdByUserId", actor.user_id},
                  {"createdAt", now},
                  {"updatedAt", now},
                  {"paymentDate", now.substr(0, 10)}};
  for (const char* key :
       {"amountPesewas", "accountId", "paymentMethod", "paymentDate", "referenceNumber", "notes"}) {
    if (auto it = body.find(key); it != body.end() && !it->is_null()) payment[key] = *it;
  }
  const json currency = doc->value("currencyCode", json());
  if (currency.is_string() && currency != "GHS") {
    auto foreign = ForeignPayment(*doc, body);
    if (!foreign.ok()) return foreign.status();
    payment.update(*foreign);
    payment["currencyCode"] = currency;
  }
  const std::string id = NewUuid();
  LUMENO_RETURN_IF_ERROR(sync_.Apply(actor, "payment", id, sync::Operation::kCreate, payment));
  return Answer(actor, "payment", id);
}

}  // namespace lumeno::records
