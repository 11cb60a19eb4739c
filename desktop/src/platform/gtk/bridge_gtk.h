#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace lumeno::gtk {

// Page → host: the address of the page the view shows, a message of the bridge (JSON text) and
// the function that answers it (JSON text), callable once, later if need be, on the main thread.
using BridgeMessageHandler =
    std::function<void(const std::string& page_url, const std::string& message,
                       std::function<void(const std::string&)> reply)>;

// The page that posts to the bridge, as far as the host can tell (WebKitGTK names no sender): the
// view, and the address of the last load it committed. A page's scripts run only once its load is
// committed, while the view's address moves to the next page as soon as a navigation starts, with
// the old page still running (`BridgeSender`).
struct BridgePage {
  WebKitWebView* view = nullptr;
  std::string committed_uri;
};

// Installs the bridge page script and its channel in `manager` (the channel is the manager's:
// every page the view shows can post to it). `handler` and `page` must outlive the manager.
void InstallBridge(WebKitUserContentManager* manager, BridgeMessageHandler* handler,
                   const BridgePage* page);
// Keeps `page.committed_uri` up to date with the loads `view` commits.
void TrackBridgePage(WebKitWebView* view, BridgePage* page);

// Host → page: delivers an event to the page's listeners (none kept for late listeners).
void DeliverEvent(WebKitWebView* view, const std::string& name, const std::string& payload_json);

}  // namespace lumeno::gtk
