#pragma once

// SqlConnection on a PostgreSQL server through libpqxx. Statements are prepared once per
// connection; a lost connection is reopened on the next statement.

#include <memory>
#include <string>

#include "storage/sql.h"

namespace lumeno::storage {

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& url);

}  // namespace lumeno::storage
