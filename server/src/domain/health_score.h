#pragma once

// The business health score: four sub-scores from 0 to 100 and their rounded mean, with a
// recommendation for each sub-score below 60. The method is in docs/analytics.md. Pure code.

#include <cstdint>
#include <string>
#include <vector>

#include "domain/analytics.h"

namespace lumeno::domain {

// The figures of the last 90 days (today included) and the 90 days before them.
struct HealthFacts {
  // Net sales (invoices less credit notes) and what of the invoices has been paid.
  CollectionSums recent_collection;
  int64_t previous_sales_pesewas = 0;   // net sales of the 90 days before
  int64_t recent_inflow_pesewas = 0;    // payments received
  int64_t recent_outflow_pesewas = 0;   // payments made and expenses
  std::vector<DueBalance> receivables;  // what customers owe now, by due date
};

struct SubScore {
  std::string name;
  int64_t score = 0;
};

struct HealthScore {
  int64_t overall_score = 0;
  SubScore revenue;
  SubScore cash_flow;
  SubScore receivables;
  SubScore growth;
  std::vector<std::string> recommendations;
};

// Sub-scores below this draw a recommendation.
inline constexpr int64_t kHealthyScore = 60;

HealthScore ScoreHealth(const HealthFacts& facts, const std::string& today);

}  // namespace lumeno::domain
