/*
 * Default behaviour for kinds of record that need nothing special, and the base that other kinds
 * override in part. Upsert and MayDelete both take the needed key from PermissionFor, and a type
 * without one passes.
 */
#include "sync/kind_rules.h"

#include <cctype>

#include "domain/change_rules.h"
#include "sync/entities.h"

namespace lumeno::sync {

using nlohmann::json;

std::string KindRules::ActivityName(const json& /*record*/) const {
  std::string name;
  bool upper = true;
  for (char ch : entity_type()) {
    if (ch == '_') {
      upper = true;
      continue;
    }
    // The cast to unsigned char is needed because toupper is undefined for negative values.
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
    upper = false;
  }
  return name;
}

Status KindRules::Upsert(ChangeContext& context, storage::SyncTransaction& tx,
                         const std::string& id, json record,
                         const std::optional<storage::SyncRecord>& existing,
                         const domain::PermissionSet& rights, const std::string& /*at*/) const {
  // Must come before the dump, so that kept values count in the comparison and are stored.
  KeepStored(existing, record);
  const storage::SyncRecord row{std::string(entity_type()),
                                id,
                                context.actor().company_id,
                                record.dump(),
                                false,
                                std::nullopt,
                                std::nullopt};
  // Compares serialised text. It precedes the permission check, so resending an unchanged record
  // succeeds without the edit key and writes nothing.
  if (existing && existing->payload == row.payload) return Status::Ok();  // a replay
  const auto needed =
      PermissionFor(entity_type(), existing ? Operation::kUpdate : Operation::kCreate);
  if (needed && !rights.Has(*needed)) return domain::NoPermission();
  context.Store(tx, row, record, existing.has_value());
  return Status::Ok();
}

Status KindRules::MayDelete(const domain::PermissionSet& rights) const {
  const auto needed = PermissionFor(entity_type(), Operation::kDelete);
  if (needed && !rights.Has(*needed)) return domain::NoPermission();
  return Status::Ok();
}

}  // namespace lumeno::sync
