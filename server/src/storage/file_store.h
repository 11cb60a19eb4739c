#pragma once

// Uploaded files (company logos and signatures), by name. The disk implementation keeps them in
// one folder; names are chosen by the service (random), never by the client. Thread-safe.

#include <memory>
#include <optional>
#include <string>

#include "common/status.h"

namespace lumeno::storage {

class FileStore {
 public:
  virtual ~FileStore() = default;
  virtual Status Put(const std::string& name, const std::string& bytes) = 0;
  virtual StatusOr<std::optional<std::string>> Get(const std::string& name) = 0;
  virtual void Remove(const std::string& name) = 0;
};

std::unique_ptr<FileStore> MakeDiskFileStore(std::string folder);

// Whether `name` is a name the service could have chosen: letters, digits, "-" and "_", then
// one extension of letters.
bool IsStoredFileName(const std::string& name);

}  // namespace lumeno::storage
