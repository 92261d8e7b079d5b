#pragma once
// A growable array of plain values whose new slots are left unwritten: a frame's vertices are
// written once by whoever appends them, not cleared first. Clear keeps the storage.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>

template <typename T> class PodArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    PodArray() = default;
    PodArray(const PodArray&) = delete;
    PodArray& operator=(const PodArray&) = delete;
    ~PodArray() { std::free(data_); }

    // Room for count more values after the last; returns the first of them, unwritten.
    T* Grow(size_t count) {
        if (size_ + count > capacity_) Reserve(std::max(size_ + count, capacity_ * 2));
        T* first = data_ + size_;
        size_ += count;
        return first;
    }
    void Append(const T* values, size_t count) {
        if (count) std::memcpy(static_cast<void*>(Grow(count)), values, count * sizeof(T));
    }
    void Clear() { size_ = 0; }

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    operator std::span<const T>() const { return {data_, size_}; }

  private:
    void Reserve(size_t capacity) {
        void* grown = std::realloc(static_cast<void*>(data_), capacity * sizeof(T));
        if (!grown) throw std::bad_alloc();
        data_ = static_cast<T*>(grown);
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};
