/*
 * Renders the toast bound to the signal that show_failure uses for left pages.
 */
#include "app/common/left_page_failures.hpp"

#include "app/common/working_copy.hpp"
#include "qm_toast/toast.hpp"

namespace app::common {

ui::Node LeftPageFailures() {
    return ui::component(qm_toast::Toast, qm_toast::ToastProps{kLeftPageFailures.signal()});
}

}  // namespace app::common
