/*
 * Turns the JSON body of a create or an edit into a TemplateInput, or into a validation error that
 * names the field. ReadTemplate goes through the fields in a fixed order and returns at the first
 * one that fails, so a caller sees one error at a time. The helpers separate three outcomes: wrong
 * type is an error, left out is an empty optional or 0, anything else is the value. No store is
 * read here: whether the party exists is left to RecurringService.
 */
#include "recurring/recurring_request.h"

#include "common/crypto.h"
#include "domain/money.h"

namespace lumeno::recurring {
namespace {

using nlohmann::json;

// Absent, null and "" all mean none.
StatusOr<std::optional<std::string>> OptionalText(const json& object, const char* key,
                                                  const std::string& where = "") {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::optional<std::string>();
  // `where` is put before the key for fields inside a line, so a number sent as itemId in the
  // third line answers "lineItems[2].itemId must be text".
  if (!it->is_string()) return ValidationError(where + key + " must be text");
  if (it->get_ref<const std::string&>().empty()) return std::optional<std::string>();
  return std::optional<std::string>(it->get<std::string>());
}

StatusOr<int64_t> Pesewas(const json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return int64_t{0};
  // 12.0 is refused, since the JSON library keeps it as a floating-point number. An integer too
  // big for int64_t turns negative in the conversion and fails the same test.
  if (!it->is_number_integer() || it->get<int64_t>() < 0) {
    return ValidationError(where + key + " must be a whole number of pesewas, not negative");
  }
  return it->get<int64_t>();
}

StatusOr<std::optional<domain::CalendarDate>> DateField(const json& body, const char* key) {
  auto text = OptionalText(body, key);
  if (!text.ok()) return text.status();
  // The first star opens the StatusOr and the second the optional: no text is no date and not an
  // error, so a caller that needs the date must test for that itself.
  if (!*text) return std::optional<domain::CalendarDate>();
  auto date = domain::ParseCalendarDate(**text);
  if (!date) return ValidationError(std::string(key) + " must be a date (YYYY-MM-DD)");
  return std::optional<domain::CalendarDate>(*date);
}

StatusOr<json> ParseLines(const json& body) {
  auto it = body.find("lineItems");
  if (it == body.end() || !it->is_array() || it->empty()) {
    return ValidationError("lineItems must hold at least one line");
  }
  json lines = json::array();
  for (std::size_t i = 0; i < it->size(); ++i) {
    const json& in = (*it)[i];
    const std::string where = "lineItems[" + std::to_string(i) + "].";
    if (!in.is_object()) return ValidationError("lineItems must hold objects");
    auto item = OptionalText(in, "itemId", where);
    auto description = OptionalText(in, "description", where);
    auto price = Pesewas(in, "unitPricePesewas", where);
    auto discount = Pesewas(in, "discountPesewas", where);
    // The four fields are read first and checked together, so with several wrong the one earliest
    // in this list is reported.
    for (const Status& s :
         {item.status(), description.status(), price.status(), discount.status()}) {
      if (!s.ok()) return s;
    }
    // A missing quantity becomes null, which fails the number test. The value stays JSON, so 1.5
    // is stored as it was sent.
    const json quantity = in.value("quantity", json());
    if (!quantity.is_number() || !(quantity.get<double>() > 0)) {
      return ValidationError(where + "quantity must be a number above 0");
    }
    std::string category = "Standard";
    if (auto t = in.find("taxRate"); t != in.end() && !t->is_null()) {
      // A taxRate that is not text becomes empty text, so it meets the same check as an unknown
      // name. Missing or null stays Standard.
      category = t->is_string() ? t->get<std::string>() : std::string();
    }
    if (!domain::ParseTaxCategory(category)) {
      return ValidationError(where + "taxRate must be Standard, ZeroRated or Exempt");
    }
    // The id is new on each read and one sent in the body is ignored, so an edit also renumbers
    // the template's lines.
    json line = {{"id", NewUuid()},
                 {"description", description->value_or("")},
                 {"quantity", quantity},
                 {"unitPricePesewas", *price},
                 {"discountPesewas", *discount},
                 {"taxRate", category}};
    if (*item) line["itemId"] = **item;
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

StatusOr<TemplateInput> ReadTemplate(const json& body) {
  if (!body.is_object()) return ValidationError("The request must be an object");
  TemplateInput in;
  auto party = OptionalText(body, "partyId");
  if (!party.ok()) return party.status();
  if (!*party) return ValidationError("partyId is required");
  in.party_id = **party;

  // A missing day becomes null and is refused. 28 is the last day that every month has, so no
  // month lacks its run day. The message spells the limit out and must change with
  // kMaxRecurringDay.
  const json day = body.value("dayOfMonth", json());
  if (!day.is_number_integer() || day.get<int64_t>() < 1 ||
      day.get<int64_t>() > domain::kMaxRecurringDay) {
    return ValidationError("dayOfMonth must be a whole number from 1 to 28");
  }
  in.day_of_month = static_cast<int>(day.get<int64_t>());

  auto start = DateField(body, "startDate");
  if (!start.ok()) return start.status();
  if (!*start) return ValidationError("startDate is required");
  in.start = **start;
  auto end = DateField(body, "endDate");
  if (!end.ok()) return end.status();
  in.end = *end;
  // An end equal to the start passes.
  if (in.end && *in.end < in.start) return ValidationError("endDate must not be before startDate");

  const json due = body.value("dueDateDaysAfter", json());
  // Left out or null keeps the default from TemplateInput; 0 makes the invoice due on its own
  // date.
  if (!due.is_null()) {
    if (!due.is_number_integer() || due.get<int64_t>() < 0 || due.get<int64_t>() > kMaxDueDays) {
      return ValidationError("dueDateDaysAfter must be a whole number of days from 0 to 3650");
    }
    in.due_days = due.get<int64_t>();
  }

  auto lines = ParseLines(body);
  if (!lines.ok()) return lines.status();
  in.lines = std::move(lines).value();
  auto discount = Pesewas(body, "discountPesewas", "");
  if (!discount.ok()) return discount.status();
  in.discount_pesewas = *discount;
  auto notes = OptionalText(body, "notes");
  auto terms = OptionalText(body, "termsAndConditions");
  if (!notes.ok()) return notes.status();
  if (!terms.ok()) return terms.status();
  in.notes = *notes;
  in.terms = *terms;
  return in;
}

}  // namespace lumeno::recurring
