#pragma once

#include <string_view>

namespace lumeno {

// The link opener's scope: only http, https, mailto and tel addresses may be handed to
// the system's default handler. http(s) addresses must name a host. Control characters and
// spaces are refused so that the address cannot smuggle arguments to the handler.
bool IsExternalLinkAllowed(std::string_view url);

}  // namespace lumeno
