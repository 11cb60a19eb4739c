// POST /sync/push and POST /sync/pull: a device's changes in, the company's change log out. Each
// rejected change's entry carries `entityId`, `entityType`, `reason`, `code` (the error code the
// same refusal has on the entity endpoints) and `current`, the record as a pull would carry it or
// null when the company holds none; a refused payment change's entry also carries `document`, the
// payment's document as a pull would carry it, when the company holds that document.

#include "sync/sync_routes.h"

#include "domain/permissions.h"
#include "http/envelope.h"
#include "http/json_input.h"

namespace lumeno::sync {
namespace {

using http::Json;

// One record of the change log as a pull carries it (a delete without a payload).
Json PulledChange(const storage::SyncLogEntry& c) {
  Json change = {{"entityType", c.entity_type},
                 {"entityId", c.entity_id},
                 {"operation", c.operation},
                 {"syncVersion", c.version}};
  if (c.payload) change["payload"] = Json::parse(*c.payload);
  return change;
}

// The member's text, or none when it is absent or not text.
std::optional<std::string> TextOf(const Json& change, const char* key) {
  auto it = change.find(key);
  if (it == change.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

StatusOr<std::vector<PushedChange>> ReadChanges(const Json& list) {
  if (!list.is_array()) return ValidationError("changes must be a list");
  std::vector<PushedChange> changes;
  changes.reserve(list.size());
  for (const Json& entry : list) {
    PushedChange change;
    change.is_object = entry.is_object();
    if (change.is_object) {
      change.entity_id = TextOf(entry, "entityId");
      change.entity_type = TextOf(entry, "entityType");
      change.operation = TextOf(entry, "operation");
      change.client_timestamp = TextOf(entry, "clientTimestamp");
      change.payload = entry.value("payload", Json());
    }
    changes.push_back(std::move(change));
  }
  return changes;
}

}  // namespace

void AddSyncRoutes(http::Router& router, const auth::Guard& guard, SyncService& sync) {
  router.Add("POST", "/api/v1/sync/push", [&guard, &sync](http::Request& r) {
    auto actor = guard.Company(r, domain::Permission::kUseSync);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    http::JsonFields f(body);
    const std::string device = f.String("deviceId").value_or("");
    if (!f.status().ok()) return http::Error(f.status());
    if (device.size() > 100) return http::Error(ValidationError("deviceId is too long"));
    auto changes = body.find("changes");
    if (changes == body.end()) return http::Error(ValidationError("changes is required"));
    auto pushed = ReadChanges(*changes);
    if (!pushed.ok()) return http::Error(pushed.status());
    auto result = sync.Push(*actor, device, *pushed);
    if (!result.ok()) return http::Error(result.status());
    Json rejected = Json::array();
    for (const auto& x : result->rejected) {
      rejected.push_back({{"entityId", x.entity_id},
                          {"entityType", x.entity_type},
                          {"reason", x.refusal.message()},
                          {"code", std::string(ErrorCodeName(x.refusal.code()))},
                          {"current", x.current ? PulledChange(*x.current) : Json()}});
      if (x.document) rejected.back()["document"] = PulledChange(*x.document);
    }
    return http::Ok({{"accepted", result->accepted}, {"rejected", std::move(rejected)}});
  });

  router.Add("POST", "/api/v1/sync/pull", [&guard, &sync](http::Request& r) {
    auto actor = guard.Company(r, domain::Permission::kUseSync);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    http::JsonFields f(body);
    const int64_t since = f.Int("sinceVersion").value_or(0);
    if (!f.status().ok()) return http::Error(f.status());
    auto page = sync.Pull(*actor, since);
    if (!page.ok()) return http::Error(page.status());
    Json changes = Json::array();
    for (const auto& c : page->changes) changes.push_back(PulledChange(c));
    return http::Ok({{"changes", std::move(changes)},
                     {"currentVersion", page->current_version},
                     {"hasMore", page->has_more}});
  });
}

}  // namespace lumeno::sync
