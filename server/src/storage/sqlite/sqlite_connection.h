#pragma once

// SqlConnection on one SQLite database file: WAL journal, foreign keys on, a busy timeout, and
// write transactions taken with BEGIN IMMEDIATE so that two writers never deadlock on the upgrade.

#include <memory>
#include <string>

#include "storage/sql.h"

namespace lumeno::storage {

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path);

}  // namespace lumeno::storage
