#include "shell/web_view_transport.hpp"

#include <ui/page_document.hpp>

#include <libsoup/soup.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "gtk_handle.hpp"
#include "web_view_transport_gtk.hpp"

namespace shell {

namespace {

constexpr const char* kScheme = "ui";
constexpr const char* kPageAddress = "ui://page/";

void refuse(WebKitURISchemeRequest* request, GIOErrorEnum code, const std::string& text) {
    GError* error = g_error_new_literal(G_IO_ERROR, code, text.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

// The scheme has one address, the page; it answers as the HTTP channel's page does, with the policy as a header.
void serve_page(WebKitURISchemeRequest* request, gpointer) {
    if (std::string_view(webkit_uri_scheme_request_get_path(request)) != "/")
        return refuse(request, G_IO_ERROR_NOT_FOUND, "No such page");
    auto document = ui::page_document("");
    if (document.is_error())
        return refuse(request, G_IO_ERROR_FAILED, document.error().text());
    const std::string& html = document.value().html;
    GBytes* bytes = g_bytes_new(html.data(), html.size());
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(html.size())));
    webkit_uri_scheme_response_set_content_type(response.get(), "text/html; charset=utf-8");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", document.value().content_security_policy.c_str());
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

// A page that fails on the whole tree too would otherwise get it again for ever.
constexpr int kMostResendsInARow = 3;

struct WebViewTransport::Impl {
    Callbacks callbacks;
    GObjectPtr<WebKitWebView> view;
    bool connected = false;
    // False once the transport is gone: the view may still answer the messages it was sent.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::uint64_t sent = 0;       // messages sent, each numbered in order; the view answers in that order
    std::uint64_t resent_at = 0;  // the first message after the last ask for the whole tree (or the last load)
    int resends_in_a_row = 0;

    // The view's answer to message `number`.
    void taken(std::uint64_t number, const GError* error);

    // Each message is answered (a handler with a reply must be); the page does not wait for it.
    static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer data);
    static gboolean on_connect(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply* reply, gpointer data);
};

namespace {

void answer(JSCValue* value, WebKitScriptMessageReply* reply) {
    GObjectPtr<JSCValue> nothing(jsc_value_new_undefined(jsc_value_get_context(value)));
    webkit_script_message_reply_return_value(reply, nothing.get());
}

}  // namespace

void WebViewTransport::Impl::taken(std::uint64_t number, const GError* error) {
    // The whole tree asked for after an earlier failure covers a message sent before it.
    if (number < resent_at)
        return;
    if (error == nullptr) {
        // The page took a message after the first of the tree sent again (the reset): it follows again.
        if (number > resent_at)
            resends_in_a_row = 0;
        return;
    }
    if (resends_in_a_row == kMostResendsInARow) {
        g_printerr("The page failed on the whole tree %d times in a row and is left as it is: %s\n", kMostResendsInARow,
                   error->message);
        return;
    }
    ++resends_in_a_row;
    resent_at = sent + 1;
    callbacks.refused(error->message);
}

gboolean WebViewTransport::Impl::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                            gpointer data) {
    char* text = jsc_value_to_string(value);
    std::string body = text;
    g_free(text);
    static_cast<Impl*>(data)->callbacks.posted(std::move(body));
    answer(value, reply);
    return TRUE;
}

gboolean WebViewTransport::Impl::on_connect(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                            gpointer data) {
    auto* self = static_cast<Impl*>(data);
    self->connected = true;
    // The new load gets the whole tree: what the load before it did not take no longer matters.
    self->resent_at = self->sent + 1;
    self->resends_in_a_row = 0;
    self->callbacks.connected(true);  // the view's page connects once per load
    answer(value, reply);
    return TRUE;
}

base::Result<std::unique_ptr<WebViewTransport>> WebViewTransport::start(Callbacks callbacks) {
    auto impl = std::make_unique<Impl>();
    impl->callbacks = std::move(callbacks);
    return std::unique_ptr<WebViewTransport>(new WebViewTransport(std::move(impl)));
}

WebViewTransport::WebViewTransport(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebViewTransport::~WebViewTransport() {
    *impl_->alive = false;
    if (!impl_->view)
        return;
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(impl_->view.get());
    g_signal_handlers_disconnect_by_data(manager, impl_.get());
    webkit_user_content_manager_unregister_script_message_handler(manager, "uiPost");
    webkit_user_content_manager_unregister_script_message_handler(manager, "uiConnect");
}

void WebViewTransport::send(std::string message) {
    if (!impl_->connected || !impl_->view)
        return;
    const std::string script = "uiReceive(" + message + ")";
    struct Sent {
        Impl* impl;
        std::shared_ptr<bool> alive;
        std::uint64_t number;
    };
    webkit_web_view_evaluate_javascript(
        impl_->view.get(), script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Sent> sent(static_cast<Sent*>(data));
            GError* error = nullptr;
            GObjectPtr<JSCValue> value(
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error));
            if (*sent->alive)
                sent->impl->taken(sent->number, error);
            if (error != nullptr)
                g_error_free(error);
        },
        new Sent{impl_.get(), impl_->alive, ++impl_->sent});
}

void show_page(WebViewTransport& transport, WebKitWebView* view) {
    WebViewTransport::Impl& impl = transport.impl();
    impl.view.reset(WEBKIT_WEB_VIEW(g_object_ref(view)));
    WebKitWebContext* context = webkit_web_view_get_context(view);
    webkit_web_context_register_uri_scheme(context, kScheme, serve_page, nullptr, nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), kScheme);
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "uiPost", nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "uiConnect", nullptr);
    g_signal_connect(manager, "script-message-with-reply-received::uiPost",
                     G_CALLBACK(WebViewTransport::Impl::on_message), &impl);
    g_signal_connect(manager, "script-message-with-reply-received::uiConnect",
                     G_CALLBACK(WebViewTransport::Impl::on_connect), &impl);
    webkit_web_view_load_uri(view, kPageAddress);
}

}  // namespace shell
