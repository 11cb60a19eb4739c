#pragma once

// The synchronised entity types and the fields of each, as the entity contract has them
// (contracts/entities.json, generated into sync/entity_contract.h; camel case on the wire, the
// client's local tables are generated from it too). A pushed payload is checked and completed
// here before it is stored: every field of the entity is present afterwards (absent optional
// fields as null, absent fields with a default as that default), unknown keys are dropped, and
// the record's id is the change's.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "common/status.h"
#include "domain/permissions.h"

namespace lumeno::sync {

enum class Operation { kCreate, kUpdate, kDelete };

std::optional<Operation> ParseOperation(std::string_view text);
bool IsEntityType(std::string_view entity_type);

// The permission a change needs besides "UseSync", when the entity has one for the operation.
std::optional<domain::Permission> PermissionFor(std::string_view entity_type, Operation op);

// The complete record for `payload`, or a VALIDATION_ERROR naming the first faulty field (what
// a kind checks beyond its fields is its rules', sync/kind_rules.h). An entity with lines (a
// document) has them checked too, each given the record's id as `invoiceId`. A device's create
// carries the values its caller gave, without the row's times: absent `createdAt` and
// `updatedAt` take `stamp` (the change's client time), and a line's take its record's.
StatusOr<nlohmann::json> CompleteRecord(std::string_view entity_type, const std::string& id,
                                        const nlohmann::json& payload, const std::string& stamp);

// An item's pharmacy details travel as a whole: an item payload holds all of them (absent ones
// completed as usual, CompletePharmacyFields) or none of them, as from a device whose local table
// lacks them. Then CompleteRecord leaves them out, and the stored values are kept with
// KeepPharmacyFields.
bool IsPharmacyField(std::string_view name);
bool CarriesPharmacyFields(const nlohmann::json& payload);
// Gives `record` the pharmacy fields of `stored`, with their defaults where it has none.
void KeepPharmacyFields(const nlohmann::json& stored, nlohmann::json& record);
StatusOr<nlohmann::json> CompletePharmacyFields(const nlohmann::json& payload);

}  // namespace lumeno::sync
