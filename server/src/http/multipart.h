#pragma once

// Reads one field of a multipart/form-data body (RFC 7578): enough for the uploads,
// which send a single file in the field "file".

#include <optional>
#include <string>
#include <string_view>

#include "common/status.h"

namespace lumeno::http {

struct FormFile {
  std::string filename;
  std::string content_type;
  std::string data;
};

// The part named `field` of the body, or a VALIDATION_ERROR when the body is not a well-formed
// multipart form or has no such part.
StatusOr<FormFile> ReadFormFile(std::string_view content_type, std::string_view body,
                                std::string_view field);

}  // namespace lumeno::http
