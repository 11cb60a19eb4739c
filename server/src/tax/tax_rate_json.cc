/*
 * Converts tax rates between their domain form and JSON. Outgoing records turn stored hundredths
 * of a percent into a percentage. Incoming bodies are checked for presence and type and become an
 * input that the service applies to a record.
 */
#include "tax/tax_rate_json.h"

#include "http/json_input.h"

namespace lumeno::tax {

nlohmann::json TaxRateJson(const domain::TaxRate& r) {
  // Whole percentages go out as integers (15), the others with their decimals (2.5).
  const nlohmann::json rate = r.rate_hundredths % 100 == 0
                                  ? nlohmann::json(r.rate_hundredths / 100)
                                  : nlohmann::json(static_cast<double>(r.rate_hundredths) / 100);
  // An open-ended rate keeps its `effectiveTo` key with a null value.
  return {{"id", r.id},
          {"name", r.name},
          {"taxType", r.tax_type},
          {"rate", rate},
          {"effectiveFrom", r.effective_from},
          {"effectiveTo", r.effective_to ? nlohmann::json(*r.effective_to) : nullptr},
          {"isActive", r.is_active},
          {"createdAt", FormatInstant(r.created_at)},
          {"updatedAt", FormatInstant(r.updated_at)}};
}

StatusOr<domain::TaxRateInput> ReadTaxRateInput(const nlohmann::json& body) {
  http::JsonFields f(body);
  domain::TaxRateInput in;
  in.name = f.RequiredString("name");
  in.tax_type = f.RequiredString("taxType");
  in.effective_from = f.RequiredString("effectiveFrom");
  in.effective_to = f.String("effectiveTo");
  in.is_active = f.Bool("isActive");
  // Text and flag errors are reported before the rate is looked at, so a body with both faults
  // names the field first.
  if (!f.status().ok()) return f.status();
  const auto rate = body.find("rate");
  // A null or quoted rate such as "15" is refused; 15 and 2.5 both pass and are read as doubles.
  if (rate == body.end() || !rate->is_number()) {
    return ValidationError("Rate must be a valid positive number");
  }
  in.rate = rate->get<double>();
  // An empty text is how a form says "no end date".
  if (in.effective_to && in.effective_to->empty()) in.effective_to.reset();
  return in;
}

}  // namespace lumeno::tax
