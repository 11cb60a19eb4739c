#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "lib/content_lookup.h"

namespace lumeno::gtk {

// Serves the embedded content on the application's own scheme for every web view of `context`:
// the lookup chain, the MIME type (also as a Content-Type header, which WebKitGTK otherwise
// drops) and the content security policy. `content` must outlive the context.
void RegisterContentScheme(WebKitWebContext* context, const EmbeddedContent& content,
                           std::string content_security_policy);

}  // namespace lumeno::gtk
