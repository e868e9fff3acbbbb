#pragma once
// A pool of plain objects: a stack of elements the caller made, with
// optional callbacks on Get and Release. The pool creates nothing itself.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/base/errors.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace AppFramework {

// Base of every ObjectPool<T>, so pools of different kinds share one map.
class IObjectPool {
public:
    virtual ~IObjectPool() = default;
};

template <class T>
class ObjectPool : public IObjectPool {
public:
    using Action = std::function<void(T&)>;

    ObjectPool(Action actionOnGet, Action actionOnRelease)
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

    int countAll = 0;  // set by the user; the pool never changes it
    int countActive() const { return countAll - countInactive(); }
    int countInactive() const { return static_cast<int>(m_Stack.size()); }

    // The top element. An empty pool throws base::InvalidOperationException.
    T Get() {
        if (m_Stack.empty()) throw base::InvalidOperationException("Stack empty.");
        T element = std::move(m_Stack.back());
        m_Stack.pop_back();
        if (m_ActionOnGet) m_ActionOnGet(element);
        return element;
    }

    // Pushes `element`; releasing the element already on top is logged as
    // an error and pushed all the same.
    void Release(T element) {
        if (!m_Stack.empty() && m_Stack.back() == element)
            engine::Debug::LogError("Internal error. Trying to destroy object that is already released to pool.");
        if (m_ActionOnRelease) m_ActionOnRelease(element);
        m_Stack.push_back(std::move(element));
    }

private:
    std::vector<T> m_Stack;  // top at the back
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
};

namespace detail {
template <class T>
struct PoolKind {
    using type = T;
};
template <class T>
struct PoolKind<std::shared_ptr<T>> {
    using type = T;
};
template <class T>
struct PoolKind<T*> {
    using type = T;
};
}  // namespace detail

// The short kind name a pool of T is kept under ("TestObjectClass" for T,
// T* and std::shared_ptr<T>).
template <class T>
std::string PoolKindName() {
    return engine::ShortTypeName(typeid(typename detail::PoolKind<T>::type));
}

}  // namespace AppFramework
