/*
 * Applies tax rate requests to the store within one company. Changes to an existing rate load it
 * through Get, alter that copy and pass it to Save, which stamps it and writes it with its
 * activity entry. Create builds a new record and writes it directly. A failed check returns before
 * the store is asked to write.
 */
#include "tax/tax_rate_service.h"

#include <algorithm>

#include "common/crypto.h"

namespace lumeno::tax {

StatusOr<std::vector<domain::TaxRate>> TaxRateService::List(const std::string& company_id,
                                                            const TaxRateFilter& filter) {
  return store_.ListTaxRates(company_id, filter.tax_type, filter.is_active);
}

StatusOr<domain::TaxRate> TaxRateService::Get(const std::string& company_id,
                                              const std::string& id) {
  auto found = store_.FindTaxRate(company_id, id);
  if (!found.ok()) return found.status();
  // Two outcomes are kept apart: a failed lookup returned above, while a successful lookup that
  // holds no rate becomes a not-found error.
  if (!found->has_value()) return NotFound("Tax rate not found");
  return **found;
}

StatusOr<domain::TaxRate> TaxRateService::Create(const domain::Actor& actor,
                                                 const domain::TaxRateInput& input) {
  domain::TaxRate rate;
  LUMENO_RETURN_IF_ERROR(domain::ApplyTaxRateInput(input, &rate));
  rate.id = NewUuid();
  rate.company_id = actor.company_id;
  // One clock reading serves both stamps and the activity entry, so a new rate has equal created
  // and updated times.
  rate.created_at = rate.updated_at = clock_.Now();
  domain::ActivityEntry activity{NewUuid(),        actor.company_id, actor.user_id,  "",
                                 "TaxRateCreated", rate.name,        rate.created_at};
  LUMENO_RETURN_IF_ERROR(store_.CreateTaxRate(rate, activity));
  return rate;
}

StatusOr<domain::TaxRate> TaxRateService::Update(const domain::Actor& actor, const std::string& id,
                                                 const domain::TaxRateInput& input) {
  auto rate = Get(actor.company_id, id);
  if (!rate.ok()) return rate.status();
  // The input is applied over the loaded record, so its id, company and creation time carry over.
  // If this fails, just the local copy has been touched.
  LUMENO_RETURN_IF_ERROR(domain::ApplyTaxRateInput(input, &*rate));
  return Save(actor, *rate, "TaxRateUpdated");
}

StatusOr<domain::TaxRate> TaxRateService::Deactivate(const domain::Actor& actor,
                                                     const std::string& id) {
  auto rate = Get(actor.company_id, id);
  if (!rate.ok()) return rate.status();
  // Deactivating a rate that is already inactive is not refused: it gets a new stamp and another
  // activity entry.
  rate->is_active = false;
  return Save(actor, *rate, "TaxRateDeactivated");
}

// Takes the rate by value and returns the stamped copy. If the stored stamp ends in .005 seconds
// and the clock reads .003, the new stamp is .006.
StatusOr<domain::TaxRate> TaxRateService::Save(const domain::Actor& actor, domain::TaxRate rate,
                                               const char* action) {
  // A strictly later stamp: each change is newer than the last one readers saw.
  rate.updated_at = std::max(clock_.Now(), rate.updated_at + std::chrono::milliseconds(1));
  domain::ActivityEntry activity{NewUuid(), actor.company_id, actor.user_id,  "",
                                 action,    rate.name,        rate.updated_at};
  LUMENO_RETURN_IF_ERROR(store_.UpdateTaxRate(rate, activity));
  return rate;
}

}  // namespace lumeno::tax
