#pragma once

// The synchronised entity types and the fields of each, as the client's local tables hold them
// (camel case on the wire). A pushed payload is checked and completed here before it is stored:
// every field of the entity is present afterwards (absent optional fields as null, absent fields
// with a default as that default), unknown keys are dropped, and the record's id is the change's.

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
// a kind completes beyond its fields is its rules', sync/kind_rules.h). A device's create carries
// the values its caller gave, without the row's times: absent `createdAt` and `updatedAt` take
// `stamp` (the change's client time).
StatusOr<nlohmann::json> CompleteRecord(std::string_view entity_type, const std::string& id,
                                        const nlohmann::json& payload, const std::string& stamp);
// The document lines of `payload` completed, each given the completed document `record`'s id as
// `invoiceId` and, when absent, its times.
StatusOr<nlohmann::json> CompleteLines(const nlohmann::json& record, const nlohmann::json& payload);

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
