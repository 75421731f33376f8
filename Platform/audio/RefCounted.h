#pragma once
// Intrusive reference counting for the audio layer's objects (device, sources,
// buffers, streams). Any thread may add or drop a reference.

#include <atomic>
#include <cstddef>
#include <utility>

namespace plat {

class RefCounted {
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void AddRef() const noexcept { count_.fetch_add(1, std::memory_order_relaxed); }

    // The last release deletes the object.
    void Release() const noexcept
    {
        if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    // Adds a reference unless the object is already on its way to deletion. For
    // holders of a plain pointer whose deletion they can hold off (the mixer).
    bool TryAddRef() const noexcept
    {
        int n = count_.load(std::memory_order_relaxed);
        while (n > 0) {
            if (count_.compare_exchange_weak(n, n + 1, std::memory_order_relaxed))
                return true;
        }
        return false;
    }

    int GetRefCount() const noexcept { return count_.load(std::memory_order_relaxed); }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;

private:
    mutable std::atomic<int> count_{0};
};

// Holds one reference to a RefCounted object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : p_(object)
    {
        if (p_)
            p_->AddRef();
    }
    Ref(const Ref& other) : Ref(other.p_) {}
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.Get())
    {
    }
    ~Ref()
    {
        if (p_)
            p_->Release();
    }

    Ref& operator=(Ref other) noexcept
    {
        std::swap(p_, other.p_);
        return *this;
    }

    // Takes over a reference the caller already holds.
    static Ref Adopt(T* object)
    {
        Ref r;
        r.p_ = object;
        return r;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void Reset() { *this = nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }

private:
    T* p_ = nullptr;
};

} // namespace plat
