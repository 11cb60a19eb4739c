/*
 * Gives a test a SQLite file in a temporary folder, or a new schema inside a shared PostgreSQL
 * database. Whichever of dir_ and schema_ is set tells the destructor what to remove; with
 * neither, url() stays empty.
 */
#include "support/test_databases.h"

#include <cstdlib>
#include <filesystem>

#include "common/crypto.h"
#include "storage/postgres/pg_connection.h"

namespace lumeno::testing {

std::string MakeTempDir() {
  auto dir = std::filesystem::temp_directory_path() / ("lumeno-test-" + RandomToken(9));
  std::filesystem::create_directories(dir);
  return dir.string();
}

TestDatabase::TestDatabase(const std::string& kind) : kind_(kind) {
  if (kind == "sqlite") {
    dir_ = MakeTempDir();
    url_ = "sqlite:" + dir_ + "/test.db";
    return;
  }
  const char* base = std::getenv("LUMENO_TEST_PG_URL");
  if (base == nullptr || *base == '\0') {
    skip_reason_ = "LUMENO_TEST_PG_URL is not set (scripts/test-services.sh starts PostgreSQL)";
    return;
  }
  base_url_ = base;
  std::string token = RandomToken(9);
  // The name goes unquoted into SQL and into the URL, so characters other than letters and digits
  // become 'x'.
  for (char& c : token) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = 'x';
  }
  schema_ = "t_" + token;
  for (char& c : schema_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  storage::OpenPostgres(base_url_)->ExecuteScript("CREATE SCHEMA " + schema_);
  // The option makes connections opened with url_ start in the new schema; %3D is an escaped "=".
  url_ = base_url_ + (base_url_.find('?') == std::string::npos ? "?" : "&") +
         "options=-csearch_path%3D" + schema_;
}

TestDatabase::~TestDatabase() {
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  if (!schema_.empty()) {
    try {
      storage::OpenPostgres(base_url_)->ExecuteScript("DROP SCHEMA " + schema_ + " CASCADE");
    } catch (...) {
    }
  }
}

}  // namespace lumeno::testing
