#pragma once

// The body of POST and PUT /recurring-invoices as a TemplateInput: `partyId`, `dayOfMonth` (1 to
// 28), `startDate`, `endDate` (not before the start), `dueDateDaysAfter` (0 to 3650, 30 when left
// out), `lineItems` (at least one; quantities above 0, prices and discounts whole pesewas not
// negative, tax categories "Standard", "ZeroRated" or "Exempt"), `discountPesewas`, `notes` and
// `termsAndConditions`.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "common/status.h"
#include "domain/recurring_schedule.h"

namespace lumeno::recurring {

inline constexpr int64_t kDefaultDueDays = 30;
inline constexpr int64_t kMaxDueDays = 3650;

// What a create or an edit asks for, checked.
struct TemplateInput {
  std::string party_id;
  int day_of_month = 1;
  domain::CalendarDate start;
  std::optional<domain::CalendarDate> end;
  int64_t due_days = kDefaultDueDays;
  nlohmann::json lines = nlohmann::json::array();  // the template's lines, each with a new id
  int64_t discount_pesewas = 0;
  std::optional<std::string> notes;
  std::optional<std::string> terms;
};

StatusOr<TemplateInput> ReadTemplate(const nlohmann::json& body);

}  // namespace lumeno::recurring
