// webkit_page_run URL: shows URL in a 1280×720 window with the program's own web view, then evaluates in the page
// what its input asks, one request a line: a JSON string holding a JavaScript expression (a promise is awaited).
// Each answer is one line of JSON, {"value": V} or {"error": "..."}. Ends at the end of its input; exits 1 when the
// page does not load or its web process ends.
#include <gio/gunixinputstream.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "base/hex.hpp"
#include "shell/proxy_settings.hpp"
#include "web_view_gtk.hpp"

namespace {

// Parses the request as JSON in the page, so the driver needs no JSON parser of its own.
constexpr const char* kEvaluate = "return await (0, eval)(JSON.parse(request));";

struct Runner {
    WebKitWebView* view = nullptr;
    GDataInputStream* input = nullptr;
    bool reading = false;
    int status = 0;
};

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\u00" + base::hex(static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void answer(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void stop(Runner* runner, int status, std::string_view why) {
    if (!why.empty())
        std::fprintf(stderr, "webkit_page_run: %.*s\n", static_cast<int>(why.size()), why.data());
    runner->status = status;
    gtk_main_quit();
}

void read_request(Runner* runner);

void on_evaluated(GObject* view, GAsyncResult* result, gpointer data) {
    auto* runner = static_cast<Runner*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (value == nullptr) {
        answer("{\"error\":" + json_string(error->message) + "}");
        g_error_free(error);
    } else {
        char* json = jsc_value_to_json(value, 0);  // null for undefined
        answer(std::string("{\"value\":") + (json != nullptr ? json : "null") + "}");
        g_free(json);
        g_object_unref(value);
    }
    read_request(runner);
}

void on_request(GObject* input, GAsyncResult* result, gpointer data) {
    auto* runner = static_cast<Runner*>(data);
    GError* error = nullptr;
    char* line = g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(input), result, nullptr, &error);
    if (line == nullptr) {
        stop(runner, error != nullptr ? 1 : runner->status, error != nullptr ? error->message : "");
        g_clear_error(&error);
        return;
    }
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "request", g_variant_new_string(line));
    g_free(line);
    webkit_web_view_call_async_javascript_function(runner->view, kEvaluate, -1, g_variant_builder_end(&arguments),
                                                   nullptr, nullptr, nullptr, on_evaluated, runner);
}

void read_request(Runner* runner) {
    g_data_input_stream_read_line_async(runner->input, G_PRIORITY_DEFAULT, nullptr, on_request, runner);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* runner = static_cast<Runner*>(data);
    if (event != WEBKIT_LOAD_FINISHED || runner->reading)
        return;
    runner->reading = true;
    read_request(runner);
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer data) {
    stop(static_cast<Runner*>(data), 1, std::string(uri) + ": " + error->message);
    return TRUE;
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    stop(static_cast<Runner*>(data), 1, "the web process ended");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: webkit_page_run URL\n");
        return 2;
    }
    gtk_init(&argc, &argv);
    Runner runner;
    GInputStream* standard_input = g_unix_input_stream_new(0, FALSE);
    runner.input = g_data_input_stream_new(standard_input);
    g_object_unref(standard_input);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
    GtkWidget* view = shell::create_web_view(std::nullopt, shell::proxy_settings_from_environment());
    runner.view = WEBKIT_WEB_VIEW(view);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &runner);
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), &runner);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &runner);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(runner.view, argv[1]);
    gtk_main();
    gtk_widget_destroy(window);
    g_object_unref(runner.input);
    return runner.status;
}
