/*
 * Shared ownership for objects that carry their own count. Ref holds the number, RefPtr raises and
 * lowers it as pointers are copied and dropped, and RefVector builds a list out of RefPtrs. The
 * count is a plain int without locking, so two threads must not retain or release the same object
 * at the same time.
 */
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Intrusive reference count. Objects start with a count of one that belongs to whoever
// created them; RefPtr adopts or retains, and the last release deletes.
class Ref {
public:
    Ref() = default;
    // A copied count would describe references that the new object does not have.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    // Virtual because release() deletes through a Ref pointer and the derived destructor must run.
    virtual ~Ref() = default;

    void retain() { ++m_refCount; }
    // Objects must come from new, since the last release deletes them. A caller that gives up its
    // reference must not touch the object afterwards.
    void release() {
        assert(m_refCount > 0 && "release() called on an object that has no references left");
        if (--m_refCount == 0) {
            delete this;
        }
    }
    int refCount() const { return m_refCount; }

private:
    int m_refCount = 1;
};

struct AdoptTag {};
inline constexpr AdoptTag adopt{};

// Smart pointer that retains on copy and releases on destruction.
template <typename T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Retains: the caller keeps its own reference.
    RefPtr(T* ptr) : m_ptr(ptr) {
        // A fresh object starts at 1 and becomes 2 here, so its creator still owes a release. With
        // adopt it stays at 1.
        if (m_ptr) {
            m_ptr->retain();
        }
    }
    // Takes over the creator's reference without retaining.
    RefPtr(T* ptr, AdoptTag) : m_ptr(ptr) {}
    RefPtr(const RefPtr& other) : RefPtr(other.m_ptr) {}
    RefPtr(RefPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    template <typename U> RefPtr(const RefPtr<U>& other) : RefPtr(static_cast<T*>(other.get())) {}
    // leak() empties the source, so the reference changes hands and the count stays the same.
    template <typename U> RefPtr(RefPtr<U>&& other) noexcept : m_ptr(static_cast<T*>(other.leak())) {}
    ~RefPtr() { reset(); }

    // The new object is retained before the old one is released, when the local copy goes out of
    // scope. Assigning a pointer to itself therefore keeps the object alive.
    RefPtr& operator=(const RefPtr& other) {
        RefPtr copy(other);
        swap(copy);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr moved(std::move(other));
        swap(moved);
        return *this;
    }
    template <typename U> RefPtr& operator=(const RefPtr<U>& other) {
        RefPtr copy(other);
        swap(copy);
        return *this;
    }
    template <typename U> RefPtr& operator=(RefPtr<U>&& other) noexcept {
        RefPtr moved(std::move(other));
        swap(moved);
        return *this;
    }
    // Retains like the raw pointer constructor; a newly created object should come through makeRef
    // instead.
    RefPtr& operator=(T* ptr) {
        RefPtr copy(ptr);
        swap(copy);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    void reset() {
        // Emptied before the release, so a destructor that leads back to this pointer finds null.
        if (T* old = std::exchange(m_ptr, nullptr)) {
            old->release();
        }
    }
    // Hands the reference to the caller.
    T* leak() { return std::exchange(m_ptr, nullptr); }
    void swap(RefPtr& other) noexcept { std::swap(m_ptr, other.m_ptr); }

    T* get() const { return m_ptr; }
    T* operator->() const {
        assert(m_ptr && "dereferenced an empty RefPtr");
        return m_ptr;
    }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    // Lends the pointer without retaining it; it stays valid only while some reference remains.
    operator T*() const { return m_ptr; }

private:
    T* m_ptr = nullptr;
};

// Creates an object and hands its creator reference to a RefPtr.
template <typename T, typename... Args> RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...), adopt);
}

// A vector that retains what it holds.
template <typename T> class RefVector {
public:
    using Storage = std::vector<RefPtr<T>>;
    using iterator = typename Storage::iterator;
    using const_iterator = typename Storage::const_iterator;

    RefVector() = default;

    void pushBack(T* item) { m_items.emplace_back(item); }
    void pushBack(const RefPtr<T>& item) { m_items.push_back(item); }
    // The index may equal size(), which appends; erase() needs an index below size().
    void insert(std::size_t index, T* item) { m_items.insert(m_items.begin() + index, RefPtr<T>(item)); }
    void erase(std::size_t index) { m_items.erase(m_items.begin() + index); }
    // Compares addresses and removes the first match only, so a second entry for the same object
    // stays.
    bool eraseObject(T* item) {
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            if (it->get() == item) {
                m_items.erase(it);
                return true;
            }
        }
        return false;
    }
    void clear() { m_items.clear(); }
    bool contains(const T* item) const { return indexOf(item) >= 0; }
    long indexOf(const T* item) const {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].get() == item) {
                return static_cast<long>(i);
            }
        }
        return -1;
    }

    // Throws std::out_of_range for a bad index, while operator[] does not check.
    T* at(std::size_t index) const { return m_items.at(index).get(); }
    T* operator[](std::size_t index) const { return m_items[index].get(); }
    T* front() const { return m_items.front().get(); }
    T* back() const { return m_items.back().get(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void reserve(std::size_t n) { m_items.reserve(n); }

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    // Gives access to the RefPtrs themselves, so an element can be replaced in place with its
    // references counted.
    Storage& storage() { return m_items; }
    const Storage& storage() const { return m_items; }

private:
    Storage m_items;
};

} // namespace engine
