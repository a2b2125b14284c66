/*
 * Lets a unique_ptr own one GObject reference, released through g_object_unref.
 */
#pragma once

#include <memory>

#include <glib-object.h>

namespace shell {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace shell
