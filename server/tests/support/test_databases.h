#pragma once

// Databases for tests: a fresh SQLite file, or a fresh schema in the PostgreSQL server that
// scripts/test-services.sh starts (its URL in LUMENO_TEST_PG_URL). Without that variable the
// PostgreSQL cases skip, except under CI=true, where they fail.

#include <string>

namespace lumeno::testing {

// A database that exists for the lifetime of this object.
class TestDatabase {
 public:
  // kind: "sqlite" or "postgres".
  explicit TestDatabase(const std::string& kind);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // Empty when the database is not available (the test should skip; see SkipReason).
  const std::string& url() const { return url_; }
  const std::string& skip_reason() const { return skip_reason_; }

 private:
  std::string kind_;
  std::string url_;
  std::string dir_;
  std::string schema_;
  std::string base_url_;
  std::string skip_reason_;
};

// The folder for a test's files, removed by the caller.
std::string MakeTempDir();

}  // namespace lumeno::testing

// Skips the current test when the database is unavailable, or fails it under CI.
#define LUMENO_REQUIRE_DATABASE(db)                             \
  do {                                                          \
    if ((db).url().empty()) {                                   \
      const char* ci = std::getenv("CI");                       \
      if (ci != nullptr && std::string(ci) == "true") {         \
        FAIL() << (db).skip_reason() << " (required under CI)"; \
      }                                                         \
      GTEST_SKIP() << (db).skip_reason();                       \
    }                                                           \
  } while (false)
