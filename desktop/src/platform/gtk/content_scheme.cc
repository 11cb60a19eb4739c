/*
 * Answers requests on the application's scheme from the embedded content. RegisterContentScheme
 * gives the web context a SchemeContext, and HandleRequest uses it to look up the path, wrap the
 * bytes in a stream and finish the request with its headers. Ownership of the bytes passes to
 * GLib, since WebKit may read the stream after the handler has returned.
 */
#include "platform/gtk/content_scheme.h"

#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "lib/host_settings.h"
#include "lib/mime.h"
#include "platform/gtk/gobject_ptr.h"

namespace lumeno::gtk {
namespace {

// The content is borrowed and the policy is the context's own copy. WebKit holds the struct and
// releases it through FreeContext.
struct SchemeContext {
  const EmbeddedContent* content;
  std::string policy;
};

void FreeString(gpointer data) { delete static_cast<std::string*>(data); }

void FinishNotFound(WebKitURISchemeRequest* request) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not in the application"));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void HandleRequest(WebKitURISchemeRequest* request, gpointer data) {
  const auto* ctx = static_cast<const SchemeContext*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto file = ctx->content->Fetch(path != nullptr ? path : "/");
  // A failed lookup ends as a load error, not as a response with a 404 status.
  if (!file) {
    FinishNotFound(request);
    return;
  }
  // Read the size before the move below, which leaves file->bytes without its contents.
  const auto size = static_cast<gint64>(file->bytes.size());
  // The GBytes points into this heap string instead of copying it. FreeString deletes the string
  // when the last reference to the bytes is dropped, which can be the stream's.
  auto* owned = new std::string(std::move(file->bytes));
  auto bytes = std::unique_ptr<GBytes, decltype(&g_bytes_unref)>(
      g_bytes_new_with_free_func(owned->data(), owned->size(), FreeString, owned), &g_bytes_unref);
  auto stream = GObjectPtr<GInputStream>::Adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = GObjectPtr<WebKitURISchemeResponse>::Adopt(
      webkit_uri_scheme_response_new(stream.get(), size));

  // For a type that IsTextMimeType accepts, text/html for example, the header becomes "text/html;
  // charset=utf-8". Other types go out unchanged.
  std::string content_type(file->mime);
  if (IsTextMimeType(file->mime)) content_type += "; charset=utf-8";
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", ctx->policy.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  // The page may store the content but must revalidate it before using it again.
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void FreeContext(gpointer data) { delete static_cast<SchemeContext*>(data); }

}  // namespace

void RegisterContentScheme(WebKitWebContext* context, const EmbeddedContent& content,
                           std::string content_security_policy) {
  auto* ctx = new SchemeContext{&content, std::move(content_security_policy)};
  webkit_web_context_register_uri_scheme(context, kContentScheme, HandleRequest, ctx, FreeContext);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Without this, WebKit would not treat pages on the custom scheme as a secure origin; the next
  // call lets cross-origin requests reach the scheme.
  webkit_security_manager_register_uri_scheme_as_secure(security, kContentScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kContentScheme);
}

}  // namespace lumeno::gtk
