#pragma once

#include <string_view>

namespace lumeno {

// The MIME type for a served path, chosen by its file extension (case-insensitive).
// Unknown or missing extensions give "application/octet-stream".
std::string_view MimeTypeForPath(std::string_view path);

// True for types that are text and so carry "; charset=utf-8" when served.
bool IsTextMimeType(std::string_view mime);

}  // namespace lumeno
