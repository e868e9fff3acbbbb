#pragma once
// What the screenshot captures share.
#include <cmath>
#include <utility>

#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/engine/object.h"

namespace media {

// Holds an engine object that is needed only while a call runs (a render
// target, an intermediate texture) or until the call has succeeded (a result
// texture), and destroys it when the holder goes, unless it was released.
// It keeps a Ref, so an object someone else destroyed first is left alone.
template <class T>
class ScopedObject {
public:
    explicit ScopedObject(T* obj = nullptr) : obj_(obj) {}
    ~ScopedObject() { engine::DestroyImmediate(obj_); }
    ScopedObject(const ScopedObject&) = delete;
    ScopedObject& operator=(const ScopedObject&) = delete;

    T* get() const { return obj_.get(); }
    T* operator->() const { return obj_.operator->(); }
    T& operator*() const { return *obj_; }
    // Hands the object on: the holder no longer destroys it.
    T* release() { return std::exchange(obj_, nullptr).get(); }

private:
    engine::Ref<T> obj_;
};

// Whole pixels of a rectangle side, cut toward zero. Sides that cannot be an
// int are a base::ArgumentException; the size limits themselves are the
// texture's and the render target's.
inline int PixelSide(float v) {
    if (!(std::isfinite(v) && std::fabs(v) < 65536))
        throw base::ArgumentException(base::Format("Cannot capture a side of {0} pixels", v));
    return static_cast<int>(v);
}

}  // namespace media
