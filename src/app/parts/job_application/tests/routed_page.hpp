#pragma once

// The pages under the app's router, opened by a signed-in user.

#include <memory>
#include <string>

#include "app/common/shared/route.hpp"
#include "app/common/shared/ui_state.hpp"
#include "ui/router.hpp"
#include "ui/testing/page_harness.hpp"

namespace app::parts::job_application::testing {

using RenderOutlet = ui::Node (*)(const app::common::shared::Route& at, int depth);

inline app::common::shared::UIState signed_in(std::string user_id) {
    app::common::shared::UIState state;
    state.user_id = std::move(user_id);
    return state;
}

template <RenderOutlet Render>
ui::Node routed_root() {
    return ui::router(ui::RouterConfig<app::common::shared::Route>{app::common::shared::parse_route,
                                                                   app::common::shared::route_to_path, Render});
}

// A page of the router whose outlets `Render` fills, opened at `path` by a signed-in user, its first loads done.
template <RenderOutlet Render>
std::unique_ptr<ui::testing::PageHarness> open_routed(std::string path, std::string user_id) {
    auto page = std::make_unique<ui::testing::PageHarness>(
        routed_root<Render>, ui::testing::HarnessOptions{.initial_path = std::move(path)});
    page->runtime().provide_root_context(signed_in(std::move(user_id)));
    page->connect();
    page->settle();
    return page;
}

}  // namespace app::parts::job_application::testing
