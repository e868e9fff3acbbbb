#pragma once
// A list over a plain array that grows by doubling (at least 64 slots).
// Clear keeps the array. Indices are checked: a bad one is a
// base::ArgumentOutOfRangeException, never a read past the end.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/base/errors.h"

namespace FrameWorkUI {

template <class T>
class SmallList {
public:
    std::vector<T> data;  // the array; its length is the capacity
    int Count = 0;

    T& operator[](int i) {
        Check(i);
        return data[static_cast<size_t>(i)];
    }
    const T& operator[](int i) const {
        Check(i);
        return data[static_cast<size_t>(i)];
    }

    void Clear() { Count = 0; }
    T First() const { return Count == 0 ? T{} : data[0]; }
    T Last() const { return Count == 0 ? T{} : data[static_cast<size_t>(Count - 1)]; }

    void Add(T item) {
        Grow();
        data[static_cast<size_t>(Count++)] = std::move(item);
    }
    void AddStart(T item) { Insert(std::move(item), 0); }
    void Insert(T item, int index) {
        if (index < 0 || index > Count) throw base::ArgumentOutOfRangeException("index");
        Grow();
        for (int i = Count; i > index; --i) data[static_cast<size_t>(i)] = std::move(data[static_cast<size_t>(i - 1)]);
        data[static_cast<size_t>(index)] = std::move(item);
        ++Count;
    }
    T RemoveStart() { return RemoveAt(0); }
    T RemoveEnd() { return RemoveAt(Count - 1); }
    T RemoveAt(int index) {
        Check(index);
        T item = std::move(data[static_cast<size_t>(index)]);
        for (int i = index; i < Count - 1; ++i) data[static_cast<size_t>(i)] = std::move(data[static_cast<size_t>(i + 1)]);
        --Count;
        data[static_cast<size_t>(Count)] = T{};  // the freed slot holds nothing
        return item;
    }
    bool Remove(const T& item) {
        for (int i = 0; i < Count; ++i)
            if (data[static_cast<size_t>(i)] == item) {
                RemoveAt(i);
                return true;
            }
        return false;
    }
    bool Contains(const T& item) const {
        for (int i = 0; i < Count; ++i)
            if (data[static_cast<size_t>(i)] == item) return true;
        return false;
    }

private:
    void Check(int i) const {
        if (i < 0 || i >= Count) throw base::ArgumentOutOfRangeException("index");
    }
    void Grow() {
        if (static_cast<size_t>(Count) < data.size()) return;
        data.resize(std::max<size_t>(64, data.size() * 2));
    }
};

}  // namespace FrameWorkUI
