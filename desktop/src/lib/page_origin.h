#pragma once

#include <string>
#include <string_view>

namespace lumeno {

// The origin ("scheme://host[:port]") of an address that names a host, with the scheme and host
// lower-cased as a web view reports them. Empty for anything else: an address without a host
// (data:, about:, file:///), with user information ("lumeno-app://localhost@other"), or with
// characters no host or port has, so a look-alike never yields an origin it does not have.
std::string PageOrigin(std::string_view url);

// Whether the page at `page_url` is one of the application's own: its origin is `app_origin`
// (the embedded client's "lumeno-app://localhost", or the development server's). Only such a
// page may call the host.
bool IsApplicationPage(std::string_view page_url, std::string_view app_origin);

// The page a bridge message is taken to come from, given the address of the last load the view
// committed and the view's current address: the committed page, when both are of one origin. A
// page that starts a navigation elsewhere still runs until the next load commits, while the view's
// address is already the next page's, so neither alone names the sender; when they disagree
// (a navigation to another origin under way) no page is named, and the message is refused.
std::string BridgeSender(std::string_view committed_uri, std::string_view current_uri);

}  // namespace lumeno
