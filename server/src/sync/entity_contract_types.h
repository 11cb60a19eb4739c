#pragma once

// The shape of the entity contract's tables (contracts/entities.json), which the build generates
// into sync/entity_contract.h.

#include <span>
#include <string_view>

namespace lumeno::sync::contract {

enum class FieldKind {
  kText,
  kDate,           // "YYYY-MM-DD"
  kTime,           // ISO 8601, starting with a date
  kInt,            // any integer
  kCount,          // integer >= 0
  kMoney,          // pesewas or minor units >= 0
  kSignedMoney,    // pesewas, either sign
  kPositiveMoney,  // pesewas > 0
  kReal,           // any number
  kBool,
};

// Whether the entity endpoints' create and update set the field from the request.
enum class Write { kNever, kAlways, kCreate };

struct ContractField {
  std::string_view name;
  FieldKind kind;
  bool required;
  std::string_view fallback;  // JSON text of an absent field's value; empty for null
  std::span<const std::string_view> one_of;
  bool may_be_blank;       // required text that may be empty
  std::string_view group;  // fields that travel as a whole, or empty
  Write write;
};

struct ContractEntity {
  std::string_view type;
  std::span<const ContractField> fields;  // id first, the times last
  bool is_line;                           // travels inside its entity's `lines`, never on its own
  std::string_view lines;                 // the wire name of the entity's lines, or empty
  std::string_view lines_type;
};

}  // namespace lumeno::sync::contract
