#include "web_view_gtk.hpp"

#include <webkit2/webkit2.h>

#include "gtk_handle.hpp"

namespace shell {
namespace {

void apply_proxies(WebKitWebsiteDataManager* manager, const ProxySettings& proxies) {
    if (!proxies.any())
        return;
    // A null array when no host is exempt; else the hosts, null-terminated.
    std::vector<const char*> ignore;
    for (const std::string& host : proxies.ignore_hosts)
        ignore.push_back(host.c_str());
    ignore.push_back(nullptr);
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(
        proxies.all ? proxies.all->c_str() : nullptr, proxies.ignore_hosts.empty() ? nullptr : ignore.data());
    if (proxies.http)
        webkit_network_proxy_settings_add_proxy_for_scheme(settings, "http", proxies.http->c_str());
    if (proxies.https)
        webkit_network_proxy_settings_add_proxy_for_scheme(settings, "https", proxies.https->c_str());
    webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
}

}  // namespace

GtkWidget* create_web_view(const std::optional<std::string>& data_folder, const ProxySettings& proxies) {
    GObjectPtr<WebKitWebsiteDataManager> manager(
        data_folder ? WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory",
                                                               data_folder->c_str(), "base-cache-directory",
                                                               data_folder->c_str(), nullptr))
                    : webkit_website_data_manager_new_ephemeral());
    apply_proxies(manager.get(), proxies);
    GObjectPtr<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(manager.get()));
    GtkWidget* view = webkit_web_view_new_with_context(context.get());
    // The pages are forms and tables: the engine paints what changed on the CPU, where compositing every frame
    // through GL costs twice as much on a machine without a GPU (a keystroke's frame 20 ms in place of 10).
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    return view;
}

}  // namespace shell
