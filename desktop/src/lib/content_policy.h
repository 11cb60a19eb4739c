#pragma once

#include <string>
#include <string_view>

namespace lumeno {

// The origin ("scheme://host[:port]") of an http or https address, lower-cased scheme and host.
// Empty when the address is not a plain http(s) address (so it can never inject policy text).
std::string HttpOrigin(std::string_view url);

// The content security policy served with every page of the embedded client, which holds a
// privileged bridge: own scripts and WebAssembly; own styles and inline ones (the toast library
// adds its stylesheet as a <style> element; with images, fonts and calls held to the app and the
// service, injected styles have nowhere to send anything); images from the app, data: and blob:
// and the service; network calls to the app and the Lumeno service only.
std::string ContentSecurityPolicy(std::string_view service_url);

}  // namespace lumeno
