#pragma once
// Generic pools of the rich text (main thread only).
//
// ObjectPool<T> hands out shared elements: Get pops a free one or makes a new
// one; Release pushes it back. An element released while already on the
// stack is logged and not pushed twice, so it cannot be handed to two users.
// ListPool<T> is one process-wide ObjectPool of lists of T whose release
// empties the list; ResetForTests forgets it.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/log.h"

namespace EmojiText {

template <class T>
class ObjectPool {
public:
    using Element = std::shared_ptr<T>;
    using Action = std::function<void(T&)>;

    ObjectPool(Action actionOnGet, Action actionOnRelease)
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

    int countAll() const { return countAll_; }
    int countInactive() const { return static_cast<int>(m_Stack.size()); }
    int countActive() const { return countAll_ - countInactive(); }

    Element Get() {
        Element e;
        if (m_Stack.empty()) {
            e = std::make_shared<T>();
            ++countAll_;
        } else {
            e = std::move(m_Stack.back());
            m_Stack.pop_back();
        }
        if (m_ActionOnGet) m_ActionOnGet(*e);
        return e;
    }

    // Null is ignored.
    void Release(Element element) {
        if (!element) return;
        if (std::find(m_Stack.begin(), m_Stack.end(), element) != m_Stack.end()) {
            engine::Debug::LogError("Internal error. Trying to destroy object that is already released to pool.");
            return;
        }
        if (m_ActionOnRelease) m_ActionOnRelease(*element);
        m_Stack.push_back(std::move(element));
    }

private:
    std::vector<Element> m_Stack;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    int countAll_ = 0;
};

template <class T>
class ListPool {
public:
    using List = std::vector<T>;
    static std::shared_ptr<List> Get() { return Pool().Get(); }
    static void Release(std::shared_ptr<List> list) { Pool().Release(std::move(list)); }
    static ObjectPool<List>& Pool() {
        static ObjectPool<List> pool(nullptr, [](List& l) { l.clear(); });
        return pool;
    }
    static void ResetForTests() { Pool() = ObjectPool<List>(nullptr, [](List& l) { l.clear(); }); }
};

}  // namespace EmojiText
