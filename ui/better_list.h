#pragma once
// Growable list over a plain array. Arrays it gives up go into pools, one set
// per element type ordered by length, and later growth takes arrays from there
// instead of allocating. Single-threaded: the pools are static and unguarded.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/errors.h"

template <class T>
class BetterList {
    static_assert(!std::is_same_v<T, bool>, "BetterList<bool> would hand out bit proxies");

public:
    // > 0 means left sorts after right.
    using CompareFunc = std::function<int(const T& left, const T& right)>;

    struct BufferPoolNode {
        int bufferLength = 0;
        std::list<std::vector<T>> bufferPool;
    };

    // The storage; empty means "no buffer yet". May be longer than `size`.
    std::vector<T> buffer;
    // Items in use, at the start of `buffer`. Callers may set it; operations
    // that reach into the buffer with it throw base::InvalidOperationException
    // when it is negative or longer than the buffer.
    int size = 0;

    // Slot i of the buffer, bounded by the buffer, not by `size`.
    T& operator[](int i) {
        CheckSlot(i);
        return buffer[static_cast<size_t>(i)];
    }
    const T& operator[](int i) const {
        CheckSlot(i);
        return buffer[static_cast<size_t>(i)];
    }

    // Enumeration of slots 0 .. size-1; `size` is read at every step.
    struct Sentinel {};
    class Enumerator {
    public:
        explicit Enumerator(BetterList* list) : list_(list) {}
        T& operator*() const {
            if (i_ >= list_->Length()) list_->ThrowBadSize("GetEnumerator");
            return list_->buffer[static_cast<size_t>(i_)];
        }
        Enumerator& operator++() { ++i_; return *this; }
        bool operator!=(Sentinel) const { return !list_->buffer.empty() && i_ < list_->size; }
    private:
        BetterList* list_;
        int i_ = 0;
    };
    Enumerator GetEnumerator() { return Enumerator(this); }
    Enumerator begin() { return Enumerator(this); }
    Sentinel end() { return {}; }

    void Clear() { size = 0; }

    void Release() {
        size = 0;
        RecycleBuffer(std::exchange(buffer, std::vector<T>()));
    }

    void Add(T item) {
        CheckSize("Add");
        if (buffer.empty() || size == Length()) AllocateMore(1, false);
        buffer[static_cast<size_t>(size)] = std::move(item);
        ++size;
    }

    void AddRange(const std::vector<T>* collection, int rangeCount) { InsertRange(size, collection, rangeCount); }
    void AddRange(const std::vector<T>& collection, int rangeCount) { InsertRange(size, &collection, rangeCount); }

    void AddRange(const BetterList& temp) {
        CheckSize("AddRange");
        temp.CheckSize("AddRange");
        const int n = temp.size;
        if (n <= 0) return;
        // An empty list has no buffer to resize: grow it first.
        if (buffer.empty()) AllocateMore(static_cast<int64_t>(size) + n, false);
        const int64_t need = static_cast<int64_t>(size) + n;
        if (need > INT_MAX) throw base::ArgumentOutOfRangeException("BetterList.AddRange: the list would be too long");
        if (need > Length()) buffer.resize(static_cast<size_t>(need));
        // temp may be this list: its first n items do not overlap slots size.. here.
        for (int i = 0; i < n; ++i) buffer[static_cast<size_t>(size + i)] = temp.buffer[static_cast<size_t>(i)];
        size += n;
    }

    void Insert(int index, T item) {
        CheckSize("Insert");
        if (buffer.empty() || size == Length()) AllocateMore(1, false);
        if (index >= 0 && index < size) {
            for (int i = size; i > index; --i) buffer[static_cast<size_t>(i)] = std::move(buffer[static_cast<size_t>(i - 1)]);
            buffer[static_cast<size_t>(index)] = std::move(item);
            ++size;
        } else {
            Add(std::move(item));
        }
    }

    void InsertRange(int index, const std::vector<T>* collection, int rangeCount) {
        InsertRange(index, 0, collection, rangeCount);
    }
    void InsertRange(int index, const std::vector<T>& collection, int rangeCount) {
        InsertRange(index, 0, &collection, rangeCount);
    }
    void InsertRange(int index, int collectionStartIndex, const std::vector<T>& collection, int rangeCount) {
        InsertRange(index, collectionStartIndex, &collection, rangeCount);
    }

    void InsertRange(int index, int collectionStartIndex, const std::vector<T>* collection, int rangeCount) {
        if (!collection) return;
        CheckSize("InsertRange");
        if (static_cast<unsigned>(index) > static_cast<unsigned>(size))
            throw base::ArgumentOutOfRangeException("BetterList.InsertRange: index is out of range");
        if (static_cast<unsigned>(collectionStartIndex) > static_cast<unsigned>(size))
            throw base::ArgumentOutOfRangeException("BetterList.InsertRange: collectionStartIndex is out of range");
        const int64_t length = static_cast<int64_t>(collection->size());
        const int n = static_cast<int>(std::min<int64_t>(length, rangeCount));
        if (n <= 0) return;
        // Check the source before anything moves, so a bad range changes nothing.
        if (collectionStartIndex + static_cast<int64_t>(n) > length)
            throw base::ArgumentOutOfRangeException(
                "BetterList.InsertRange: collectionStartIndex + count exceeds the collection");
        if (collection == &buffer) {  // growth below would move the source
            const std::vector<T> copy(buffer.begin() + collectionStartIndex,
                                      buffer.begin() + collectionStartIndex + n);
            InsertRange(index, 0, &copy, n);
            return;
        }
        const int64_t need = static_cast<int64_t>(size) + n;
        if (buffer.empty() || Length() < need) AllocateMore(need, false);
        for (int i = size - 1; i >= index; --i)
            buffer[static_cast<size_t>(i + n)] = std::move(buffer[static_cast<size_t>(i)]);
        for (int i = 0; i < n; ++i)
            buffer[static_cast<size_t>(index + i)] = (*collection)[static_cast<size_t>(collectionStartIndex + i)];
        size += n;
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    int IndexOf(const T& item) const {
        if (buffer.empty()) return -1;
        CheckSize("IndexOf");
        for (int i = 0; i < size; ++i)
            if (buffer[static_cast<size_t>(i)] == item) return i;
        return -1;
    }

    bool Remove(const T& item) {
        const int i = IndexOf(item);
        if (i < 0) return false;
        RemoveAt(i);
        return true;
    }

    void RemoveAt(int index) {
        if (index < 0 || buffer.empty()) return;
        CheckSize("RemoveAt");
        if (index >= size) return;
        --size;
        for (int i = index; i < size; ++i) buffer[static_cast<size_t>(i)] = std::move(buffer[static_cast<size_t>(i + 1)]);
        buffer[static_cast<size_t>(size)] = T();
    }

    T Pop() {
        if (buffer.empty()) return T();
        CheckSize("Pop");
        if (size == 0) return T();
        --size;
        T item = std::move(buffer[static_cast<size_t>(size)]);
        buffer[static_cast<size_t>(size)] = T();
        return item;
    }

    // A copy of the items: later growth or a release cannot change what the
    // caller holds.
    std::vector<T> ToArray() {
        Trim();
        return buffer;
    }

    void Trim() {
        CheckSize("Trim");
        if (size > 0) {
            if (size < Length()) {
                std::vector<T> exact(buffer.begin(), buffer.begin() + size);
                RecycleBuffer(std::exchange(buffer, std::move(exact)));
            }
        } else {
            RecycleBuffer(std::exchange(buffer, std::vector<T>()));
        }
    }

    // Bubble sort that restarts near the first change; equal items never swap.
    // A comparer that never says both "a after b" and "b after a" needs at most
    // size * (size - 1) / 2 swaps (each one undoes one out-of-order pair); one
    // that does (say > 0 for equal items) would swap for ever, so past that
    // many swaps this throws base::InvalidOperationException, the items kept
    // in some order.
    void Sort(const CompareFunc& comparer) {
        if (!comparer) throw base::ArgumentNullException("BetterList.Sort: comparer is null");
        CheckSize("Sort");
        const int64_t maxSwaps = static_cast<int64_t>(size) * (static_cast<int64_t>(size) - 1) / 2;
        int64_t swaps = 0;
        int start = 0;
        for (;;) {
            bool changed = false;
            int next = start;
            for (int i = start; i < size - 1; ++i) {
                if (comparer(buffer[static_cast<size_t>(i)], buffer[static_cast<size_t>(i + 1)]) > 0) {
                    if (++swaps > maxSwaps)
                        throw base::InvalidOperationException(
                            "BetterList.Sort: the comparer is inconsistent (it puts an item after another and "
                            "that one after it, for instance > 0 for equal items)");
                    std::swap(buffer[static_cast<size_t>(i)], buffer[static_cast<size_t>(i + 1)]);
                    changed = true;
                } else if (!changed) {
                    next = i == 0 ? 0 : i - 1;
                }
            }
            if (!changed) break;
            start = next;
        }
    }

    // Empties this element type's pools.
    static void ResetForTests() {
        _bufferMap.clear();
        _invalidNode.clear();
    }

private:
    int Length() const { return static_cast<int>(buffer.size()); }

    [[noreturn]] void ThrowBadSize(const char* operation) const {
        throw base::InvalidOperationException(std::string("BetterList.") + operation + ": size " +
                                              std::to_string(size) + " is outside the buffer of " +
                                              std::to_string(Length()));
    }
    void CheckSize(const char* operation) const {
        if (size < 0 || size > Length()) ThrowBadSize(operation);
    }

    void CheckSlot(int i) const {
        if (i < 0 || i >= Length())
            throw base::ArgumentOutOfRangeException("BetterList: index " + std::to_string(i) +
                                                    " is outside the buffer of " + std::to_string(Length()));
    }

    void AllocateMore(int64_t min, bool precise) {
        int64_t length;
        if (precise) {
            length = std::max<int64_t>(min, 32);
        } else {
            length = buffer.empty() ? 32 : std::max<int64_t>(2 * static_cast<int64_t>(Length()), 32);
            if (length < min) length = (std::max<int64_t>(32, min) / 32 * 32) * 2;
        }
        if (length > INT_MAX) throw base::ArgumentOutOfRangeException("BetterList: the list would be too long");

        auto pool = std::find_if(_bufferMap.begin(), _bufferMap.end(),
                                 [&](const BufferPoolNode& p) { return p.bufferLength >= length; });
        if (pool == _bufferMap.end())
            pool = _bufferMap.insert(pool, BufferPoolNode{static_cast<int>(length), {}});

        if (!pool->bufferPool.empty()) {
            auto node = pool->bufferPool.begin();
            std::vector<T> taken = std::exchange(*node, std::vector<T>());
            std::copy(buffer.begin(), buffer.begin() + size, taken.begin());
            buffer = std::move(taken);  // the previous buffer is dropped, not pooled
            _invalidNode.splice(_invalidNode.end(), pool->bufferPool, node);
        } else {
            std::vector<T> fresh(static_cast<size_t>(length));
            std::copy(buffer.begin(), buffer.begin() + size, fresh.begin());
            RecycleBuffer(std::exchange(buffer, std::move(fresh)));
        }
    }

    static void RecycleBuffer(std::vector<T>&& array) {
        if (array.empty()) return;
        const int length = static_cast<int>(array.size());
        auto pool = std::find_if(_bufferMap.begin(), _bufferMap.end(),
                                 [&](const BufferPoolNode& p) { return p.bufferLength >= length; });
        if (pool == _bufferMap.end() || pool->bufferLength != length)
            pool = _bufferMap.insert(pool, BufferPoolNode{length, {}});
        AppendBufferNode(pool->bufferPool, std::move(array));
    }

    static void AppendBufferNode(std::list<std::vector<T>>& pool, std::vector<T>&& array) {
        if (!_invalidNode.empty()) {
            pool.splice(pool.end(), _invalidNode, std::prev(_invalidNode.end()));
            pool.back() = std::move(array);
        } else {
            pool.push_back(std::move(array));
        }
    }

    // Pools in ascending order of bufferLength, at most one per length.
    static inline std::vector<BufferPoolNode> _bufferMap;
    // Emptied list nodes kept to carry recycled arrays later.
    static inline std::list<std::vector<T>> _invalidNode;
};
