#pragma once
// The engine's growable array {data, count, capacity, growBy}. It grows linearly, growBy
// elements at a time, never shrinks its block, and moves elements with a plain byte copy
// where the element type allows it (see ByteMovable.h). Readers of outside data, which append a
// count nobody knows ahead, use MakeRoomFor or AddGrowing instead: there the block at least
// doubles, so that a long list costs linear time rather than quadratic.

#include "Engine/foundation/ByteMovable.h"
#include "Engine/foundation/Exception.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class Array {
public:
    explicit Array(int growBy = 32) { SetGrowBy(growBy); }

    Array(const Array& other) : count_(other.count_), growBy_(other.growBy_)
    {
        if (count_ > 0) {
            capacity_ = GrownCapacity(0, count_);
            data_ = AllocateBlock(capacity_);
            CopyConstruct(data_, other.data_, count_);
        }
    }

    Array(Array&& other) noexcept
        : data_(other.data_), count_(other.count_), capacity_(other.capacity_), growBy_(other.growBy_)
    {
        other.data_ = nullptr;
        other.count_ = 0;
        other.capacity_ = 0;
    }

    ~Array()
    {
        Destroy(0, count_);
        std::free(data_);
    }

    // Takes the other's elements; this Array keeps its own growth step.
    Array& operator=(const Array& other)
    {
        if (this == &other)
            return *this;
        Clear();
        if (capacity_ < other.count_) {
            std::free(data_);
            data_ = nullptr;
            capacity_ = GrownCapacity(capacity_, other.count_);
            data_ = AllocateBlock(capacity_);
        }
        CopyConstruct(data_, other.data_, other.count_);
        count_ = other.count_;
        return *this;
    }

    Array& operator=(Array&& other) noexcept
    {
        if (this != &other) {
            Destroy(0, count_);
            std::free(data_);
            data_ = std::exchange(other.data_, nullptr);
            count_ = std::exchange(other.count_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
            growBy_ = other.growBy_;
        }
        return *this;
    }

    // n > 0 sets the step, 0 restores 32, a negative n changes nothing.
    void SetGrowBy(int n)
    {
        try {
            if (n > 0)
                growBy_ = n;
            else if (n == 0)
                growBy_ = 32;
        }
        ZV_CATCH_TRACE("Array<T>::SetGrowBy")
    }

    int GetCount() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    int GetCapacity() const { return capacity_; }
    int GetGrowBy() const { return growBy_; }
    T* GetData() { return data_; }
    const T* GetData() const { return data_; }

    // No bounds check: i must lie in 0 .. count-1.
    T& operator[](int i) { return data_[i]; }
    const T& operator[](int i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + count_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + count_; }

    // New slots are zeroed (plain types) or default-constructed; removed ones are destroyed.
    void SetCount(int n)
    {
        if (n < 0)
            n = 0;
        if (n <= count_) {
            Shrink(n);
            return;
        }
        Reserve(n);
        if constexpr (std::is_trivially_default_constructible_v<T>) {
            std::memset(static_cast<void*>(data_ + count_), 0, sizeof(T) * static_cast<size_t>(n - count_));
        } else {
            for (int i = count_; i < n; ++i)
                new (data_ + i) T();
        }
        count_ = n;
    }

    // New slots are copies of value, which may even be an element of this Array.
    void SetCount(int n, const T& value)
    {
        if (n < 0)
            n = 0;
        if (n <= count_) {
            Shrink(n);
            return;
        }
        if (n > capacity_) {
            T saved(value);
            Reserve(n);
            Fill(n, saved);
        } else {
            Fill(n, value);
        }
    }

    int Add(const T& value)
    {
        SetCount(count_ + 1, value);
        return count_ - 1;
    }

    // Room for n elements; a block that must grow at least doubles (in whole steps).
    void MakeRoomFor(int n)
    {
        if (n > capacity_)
            Reserve(static_cast<int>(std::min<long long>(INT_MAX, std::max<long long>(n, 2LL * capacity_))));
    }

    int AddGrowing(const T& value)
    {
        if (count_ < capacity_)
            return Add(value);
        T saved(value);
        MakeRoomFor(count_ + 1);
        return Add(saved);
    }

    // i in 0 .. count; the elements from i on move up by one.
    void Insert(int i, const T& value)
    {
        T saved(value);
        SetCount(count_ + 1);
        for (int j = count_ - 1; j > i; --j)
            data_[j] = std::move(data_[j - 1]);
        data_[i] = std::move(saved);
    }

    // Nothing when i is outside 0 .. count-1.
    void RemoveAt(int i)
    {
        if (i < 0 || i >= count_)
            return;
        data_[i].~T();
        if constexpr (IsByteMovableV<T>) {
            std::memmove(static_cast<void*>(data_ + i), data_ + i + 1,
                         sizeof(T) * static_cast<size_t>(count_ - i - 1));
        } else {
            for (int j = i; j < count_ - 1; ++j) {
                new (data_ + j) T(std::move(data_[j + 1]));
                data_[j + 1].~T();
            }
        }
        --count_;
    }

    // Removes the first element equal to value.
    void Remove(const T& value)
    {
        RemoveAt(IndexOf(value));
    }

    bool Contains(const T& value) const { return IndexOf(value) >= 0; }

    int IndexOf(const T& value) const
    {
        for (int i = 0; i < count_; ++i) {
            if (data_[i] == value)
                return i;
        }
        return -1;
    }

    // The Array must not be empty.
    T Pop()
    {
        T last(std::move(data_[count_ - 1]));
        Shrink(count_ - 1);
        return last;
    }

    // The block stays for reuse.
    void Clear() { Shrink(0); }

private:
    int GrownCapacity(int capacity, int n) const
    {
        long long grown = capacity;
        long long steps = (static_cast<long long>(n) - capacity + growBy_ - 1) / growBy_;
        grown += steps * growBy_;
        if (grown > INT_MAX)
            throw std::bad_alloc();
        return static_cast<int>(grown);
    }

    static T* AllocateBlock(int capacity)
    {
        void* block = std::malloc(sizeof(T) * static_cast<size_t>(capacity));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void Reserve(int n)
    {
        if (n <= capacity_)
            return;
        int capacity = GrownCapacity(capacity_, n);
        if constexpr (IsByteMovableV<T>) {
            void* block = std::realloc(static_cast<void*>(data_), sizeof(T) * static_cast<size_t>(capacity));
            if (!block)
                throw std::bad_alloc();
            data_ = static_cast<T*>(block);
        } else {
            T* block = AllocateBlock(capacity);
            for (int i = 0; i < count_; ++i) {
                new (block + i) T(std::move(data_[i]));
                data_[i].~T();
            }
            std::free(data_);
            data_ = block;
        }
        capacity_ = capacity;
    }

    void Fill(int n, const T& value)
    {
        if constexpr (sizeof(T) == 1 && std::is_trivially_copyable_v<T>) {
            unsigned char byte;
            std::memcpy(&byte, &value, 1);
            std::memset(static_cast<void*>(data_ + count_), byte, static_cast<size_t>(n - count_));
        } else {
            for (int i = count_; i < n; ++i)
                new (data_ + i) T(value);
        }
        count_ = n;
    }

    void Shrink(int n)
    {
        Destroy(n, count_);
        count_ = n;
    }

    void Destroy(int from, int to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (int i = from; i < to; ++i)
                data_[i].~T();
        }
    }

    static void CopyConstruct(T* target, const T* source, int count)
    {
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (count > 0)
                std::memcpy(static_cast<void*>(target), source, sizeof(T) * static_cast<size_t>(count));
        } else {
            for (int i = 0; i < count; ++i)
                new (target + i) T(source[i]);
        }
    }

    T* data_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
    int growBy_ = 32;
};

template <class T>
struct IsByteMovable<Array<T>> : std::true_type {};
