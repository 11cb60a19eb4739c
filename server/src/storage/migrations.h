#pragma once

// Numbered SQL migrations, one list per engine, generated at build time from
// storage/<engine>/migrations/NNNN_name.sql. Applied in order, each once, each in a transaction.

#include <string>
#include <vector>

namespace lumeno::storage {

struct Migration {
  int number;
  const char* name;
  const char* sql;
};

const std::vector<Migration>& sqlite_migrations();
const std::vector<Migration>& postgres_migrations();

}  // namespace lumeno::storage
