#pragma once

#include <glib-object.h>

#include <memory>

namespace studara::common {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// Owns one reference of a GObject.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GBytesUnref {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

// Owns one reference of a GBytes.
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

}  // namespace studara::common
