/*
 * Reads the system clock in whole milliseconds and converts instants to and from epoch counts and
 * fixed-width UTC text.
 */
#include "common/clock.h"

#include <cstdio>
#include <ctime>

namespace lumeno {

TimePoint SystemClock::Now() const {
  return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

int64_t ToMillis(TimePoint t) { return t.time_since_epoch().count(); }
TimePoint FromMillis(int64_t ms) { return TimePoint(std::chrono::milliseconds(ms)); }

std::string FormatInstant(TimePoint t) {
  const int64_t ms = ToMillis(t);
  // Rounds down, also before 1970, so that millis stays within 0 to 999: for ms = -1, secs is (-1
  // - 999) / 1000 = -1 and millis is -1 + 1000 = 999.
  const int64_t secs = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  const auto millis = static_cast<int>(ms - secs * 1000);
  const auto tt = static_cast<time_t>(secs);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  return buf;
}

bool ParseInstant(const std::string& text, TimePoint* out) {
  std::tm tm{};
  int millis = 0;
  char z = 0;
  // The length check refuses trailing text, which sscanf alone would leave unread.
  if (text.size() != 24 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &tm.tm_year, &tm.tm_mon,
                  &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &millis, &z) != 8 ||
      z != 'Z') {
    return false;
  }
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  const time_t secs = timegm(&tm);
  *out = FromMillis(static_cast<int64_t>(secs) * 1000 + millis);
  return true;
}

}  // namespace lumeno
