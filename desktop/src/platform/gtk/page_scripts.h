#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

namespace lumeno::gtk {

// Wraps a platform-free page script "(post, postWithReply) => {...}" so that post(channel,
// message) reaches the host through WebKit's script message handlers (on a channel registered
// with a reply, the same call returns a promise of the host's answer).
std::string BindPageScript(std::string_view script);

// Adds a document-start script to the main frame of every page of `manager`.
void AddPageScript(WebKitUserContentManager* manager, std::string_view script);

// Registers `channel` and calls `on_message` with each string message the page posts on it.
// `on_message` must outlive `manager`.
void OnPageMessage(WebKitUserContentManager* manager, const char* channel,
                   std::function<void(const std::string&)>* on_message);

}  // namespace lumeno::gtk
