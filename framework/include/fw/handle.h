// Owned kernel objects: a handle and a mapped view that close themselves when their owner goes.
// Both are move-only, so one object owns each handle; nothing closes a handle by hand.
#pragma once

#include <windows.h>

namespace fw {

// A kernel handle. Null and INVALID_HANDLE_VALUE both mean none (Windows answers failure with
// either, by function).
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(IsValid(h) ? h : nullptr) {}
    ~Handle() { Reset(); }
    Handle(Handle&& other) noexcept : h_(other.Release()) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE Get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    // Gives the handle up without closing it.
    HANDLE Release() {
        HANDLE h = h_;
        h_ = nullptr;
        return h;
    }
    // Closes the handle held and takes h.
    void Reset(HANDLE h = nullptr) {
        if (h_) ::CloseHandle(h_);
        h_ = IsValid(h) ? h : nullptr;
    }
    static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_ = nullptr;
};

// A view of a file mapping, unmapped when its owner goes.
class MappedView {
public:
    MappedView() = default;
    MappedView(HANDLE mapping, DWORD access, SIZE_T bytes)
        : view_(mapping ? ::MapViewOfFile(mapping, access, 0, 0, bytes) : nullptr) {}
    ~MappedView() { Reset(); }
    MappedView(MappedView&& other) noexcept : view_(other.view_) { other.view_ = nullptr; }
    MappedView& operator=(MappedView&& other) noexcept {
        if (this != &other) {
            Reset();
            view_ = other.view_;
            other.view_ = nullptr;
        }
        return *this;
    }
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;

    void* Get() const { return view_; }
    BYTE* Bytes() const { return static_cast<BYTE*>(view_); }
    explicit operator bool() const { return view_ != nullptr; }
    void Reset() {
        if (view_) ::UnmapViewOfFile(view_);
        view_ = nullptr;
    }

private:
    void* view_ = nullptr;
};

}  // namespace fw
