/*
 * Turns the release server's JSON into a Manifest for one target, or into an error naming the
 * first problem met. Fields are taken in a fixed order: version, notes, pub_date, the target's
 * entry, then url and signature. Text returns pointers into the parsed document, so they hold only
 * while that document lives.
 */
#include "updater/manifest.h"

#include <nlohmann/json.hpp>
#include <regex>

namespace lumeno::updater {
namespace {

using nlohmann::json;

Status NotSet(const char* field) {
  return Status::Error(std::string("the `") + field +
                       "` field was not set on the updater response");
}

// The whole text must match and the offset is required: "2026-12-01T10:00:00Z" passes, the same
// without "Z" does not.
bool IsRfc3339(const std::string& text) {
  static const std::regex pattern(
      R"(\d{4}-\d{2}-\d{2}[Tt ]\d{2}:\d{2}:\d{2}(\.\d+)?([Zz]|[+-]\d{2}:\d{2}))");
  return std::regex_match(text, pattern);
}

// A string member, or nullptr when it is missing, null or not a string.
const json* Text(const json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? &*it : nullptr;
}

}  // namespace

Status ParseManifest(std::string_view text, std::string_view target, Manifest& out) {
  // With exceptions turned off, malformed text yields a discarded value instead of a throw.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    return Status::Error("the updater response is not a JSON object");
  }
  const json* version = Text(doc, "version");
  if (version == nullptr) return NotSet("version");
  // Filled apart from `out`, which is assigned only after the last check, so a failure leaves the
  // caller's value unchanged.
  Manifest m;
  m.version = version->get<std::string>();
  const auto semver = ParseSemVer(m.version);
  if (!semver) return Status::Error("the `version` field is not a semantic version: " + m.version);
  m.semver = *semver;
  // Notes of another type are treated as absent, not as an error.
  if (const json* notes = Text(doc, "notes")) m.notes = notes->get<std::string>();
  if (const json* date = Text(doc, "pub_date")) {
    m.pub_date = date->get<std::string>();
    if (!IsRfc3339(m.pub_date)) {
      return Status::Error("the `pub_date` field is not an RFC 3339 date-time: " + m.pub_date);
    }
  }
  const auto platforms = doc.find("platforms");
  if (platforms == doc.end() || !platforms->is_object()) return NotSet("platforms");
  const auto entry = platforms->find(std::string(target));
  if (entry == platforms->end() || !entry->is_object()) {
    return Status::Error("the platform `" + std::string(target) +
                         "` was not found on the updater response");
  }
  const json* url = Text(*entry, "url");
  if (url == nullptr) return NotSet("url");
  const json* signature = Text(*entry, "signature");
  if (signature == nullptr) return NotSet("signature");
  m.url = url->get<std::string>();
  m.signature = signature->get<std::string>();
  if (!m.url.starts_with("https://")) {
    return Status::Error("the `url` field is not an https address: " + m.url);
  }
  out = std::move(m);
  return Status::Ok();
}

}  // namespace lumeno::updater
