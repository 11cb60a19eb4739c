#pragma once

// The currency gain and loss report: every live payment dated in the period that was made in a
// foreign currency against a foreign-currency document, with what it gained or lost against the
// document's rate (domain::RealisedGainLoss), and the totals. Thread-safe.

#include <cstdint>
#include <string>
#include <vector>

#include "common/status.h"
#include "storage/record_store.h"

namespace lumeno::reports {

struct GainLossEntry {
  std::string payment_id;
  std::string date;
  std::string party_name;
  std::string invoice_number;
  std::string currency_code;
  int64_t foreign_amount_minor_units = 0;
  double invoice_rate = 0;
  double payment_rate = 0;
  int64_t gain_loss_pesewas = 0;
};

struct GainLossReport {
  std::vector<GainLossEntry> entries;  // oldest first
  int64_t total_gain_pesewas = 0;
  int64_t total_loss_pesewas = 0;  // the losses' size, 0 or more
  int64_t net_gain_loss_pesewas = 0;
};

class ExchangeGainLossReport {
 public:
  explicit ExchangeGainLossReport(storage::RecordStore& store) : store_(store) {}

  StatusOr<GainLossReport> Build(const std::string& company_id, const std::string& from_date,
                                 const std::string& to_date);

 private:
  storage::RecordStore& store_;
};

}  // namespace lumeno::reports
