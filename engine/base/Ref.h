// Intrusive reference counting. An object starts with no owner; RefPtr holds one reference.
// create() functions return a RefPtr (null on failure); a parent node owns its children.
//
// WeakRef is a non-owning pointer that reads null once its object is gone. It is for
// references that outlive what they point at (the game's globals naming a node of a scene that
// has since been replaced): used like a plain pointer, it can never dangle.
#pragma once

#include <cassert>
#include <utility>

namespace engine {

// Shared by an object and its weak references: says whether the object is still alive. Made on
// the first weak reference only, so objects nobody watches pay one null pointer.
class WeakFlag {
public:
    bool alive() const { return alive_; }

private:
    friend class RefCounted;
    template <class T>
    friend class WeakRef;
    void retain() { ++refs_; }
    // Out of line: inlined into a run of weak references letting go of one flag, it makes the
    // compiler see a use after the delete that cannot happen.
    void release();
    int refs_ = 1;  // the object's own
    bool alive_ = true;
};

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() { expireWeakReferences(); }

    void retain() const { ++refs_; }
    void release() const {
        assert(refs_ > 0);
        if (--refs_ != 0) return;
        // Before any destructor runs: a weak reference read while the object's members (a
        // node's children) are being destroyed already reads null.
        expireWeakReferences();
        delete this;
    }
    int referenceCount() const { return refs_; }

    // The flag weak references share with this object (made on first use).
    WeakFlag* weakFlag() const {
        if (!weak_) weak_ = new WeakFlag();
        return weak_;
    }

private:
    void expireWeakReferences() const {
        if (!weak_) return;
        weak_->alive_ = false;
        std::exchange(weak_, nullptr)->release();
    }

    mutable int refs_ = 0;
    mutable WeakFlag* weak_ = nullptr;
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    explicit RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : p_(o.get()) { if (p_) p_->retain(); }
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }

private:
    T* p_ = nullptr;
};

// A pointer that does not own its object and reads null once the object has been destroyed.
// Assigned and read like a plain pointer (`ref = node; ref->run(); if (ref) ...`). T may be an
// incomplete type where a WeakRef is only declared, copied or cleared; assigning an object needs
// T complete.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* p) { reset(p); }
    WeakRef(const WeakRef& o) : p_(o.p_), flag_(o.flag_) { if (flag_) flag_->retain(); }
    ~WeakRef() { drop(); }
    WeakRef& operator=(const WeakRef& o) {
        if (this != &o) {
            if (o.flag_) o.flag_->retain();
            drop();
            p_ = o.p_;
            flag_ = o.flag_;
        }
        return *this;
    }
    WeakRef& operator=(std::nullptr_t) {
        drop();
        return *this;
    }
    WeakRef& operator=(T* p) {
        reset(p);
        return *this;
    }

    // The object, or null when unset or destroyed.
    T* get() const { return flag_ && flag_->alive() ? p_ : nullptr; }
    operator T*() const { return get(); }
    T* operator->() const {
        assert(get());
        return get();
    }

private:
    void reset(T* p) {
        WeakFlag* f = p ? static_cast<const RefCounted*>(p)->weakFlag() : nullptr;
        if (f) f->retain();
        drop();
        p_ = p;
        flag_ = f;
    }
    void drop() {
        if (flag_) flag_->release();
        p_ = nullptr;
        flag_ = nullptr;
    }

    T* p_ = nullptr;
    WeakFlag* flag_ = nullptr;
};

// Takes ownership of a freshly allocated object.
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace engine
