#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace lumeno::gtk {

// Page → host: a message of the bridge (JSON text) and the function that answers it (JSON text),
// callable once, later if need be, on the main thread.
using BridgeMessageHandler =
    std::function<void(const std::string& message, std::function<void(const std::string&)> reply)>;

// Installs the bridge page script and its channel in `manager`. `handler` must outlive it.
void InstallBridge(WebKitUserContentManager* manager, BridgeMessageHandler* handler);

// Host → page: delivers an event to the page's listeners (none kept for late listeners).
void DeliverEvent(WebKitWebView* view, const std::string& name, const std::string& payload_json);

}  // namespace lumeno::gtk
