#pragma once

// Time for the domain: a Clock interface so tests can move time, plus the wire format of instants
// (ISO 8601 UTC with milliseconds and "Z").

#include <chrono>
#include <cstdint>
#include <string>

namespace lumeno {

using TimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds>;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
};

// The real clock. Thread-safe.
class SystemClock : public Clock {
 public:
  TimePoint Now() const override;
};

// "2026-01-31T08:15:00.123Z".
std::string FormatInstant(TimePoint t);
// Parses FormatInstant's output; returns false on anything else.
bool ParseInstant(const std::string& text, TimePoint* out);
int64_t ToMillis(TimePoint t);
TimePoint FromMillis(int64_t ms);

}  // namespace lumeno
