// Small owners of Win32 handles.
#pragma once

#include <windows.h>

#include <utility>

namespace trova {

// A kernel handle closed with CloseHandle (INVALID_HANDLE_VALUE and null mean none).
class UniqueHandle {
 public:
  // Starts empty, so an instance can be declared first and filled later by reset or a move.
  UniqueHandle() noexcept = default;
  explicit UniqueHandle(HANDLE h) noexcept : h_(h) {}
  ~UniqueHandle() { reset(); }
  // The source is left null, so exactly one object closes the handle.
  UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    // Without the self check, moving an object onto itself would close its handle and leave it
    // empty.
    if (this != &o) { reset(); h_ = std::exchange(o.h_, nullptr); }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE get() const noexcept { return h_; }
  // Both values are tested because Win32 reports failure in two ways: CreateFileW returns
  // INVALID_HANDLE_VALUE, CreateEventW returns null.
  bool valid() const noexcept { return h_ && h_ != INVALID_HANDLE_VALUE; }
  explicit operator bool() const noexcept { return valid(); }
  void reset(HANDLE h = nullptr) noexcept {
    if (valid()) CloseHandle(h_);
    h_ = h;
  }
  // Gives up ownership without closing; the caller must close the returned handle.
  HANDLE release() noexcept { return std::exchange(h_, nullptr); }

 private:
  HANDLE h_ = nullptr;
};

// A FindFirstFileW search handle.
class FindHandle {
 public:
  explicit FindHandle(HANDLE h) noexcept : h_(h) {}
  ~FindHandle() { if (valid()) FindClose(h_); }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  // Only INVALID_HANDLE_VALUE is tested, since that is how FindFirstFileW reports failure.
  bool valid() const noexcept { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const noexcept { return h_; }

 private:
  HANDLE h_;
};

// A GDI object (font, brush, pen, region) deleted with DeleteObject.
template <class T>
class UniqueGdi {
 public:
  UniqueGdi() noexcept = default;
  explicit UniqueGdi(T h) noexcept : h_(h) {}
  ~UniqueGdi() { reset(); }
  UniqueGdi(UniqueGdi&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  UniqueGdi& operator=(UniqueGdi&& o) noexcept {
    if (this != &o) { reset(); h_ = std::exchange(o.h_, nullptr); }
    return *this;
  }
  UniqueGdi(const UniqueGdi&) = delete;
  UniqueGdi& operator=(const UniqueGdi&) = delete;

  T get() const noexcept { return h_; }
  explicit operator bool() const noexcept { return h_ != nullptr; }
  void reset(T h = nullptr) noexcept {
    // DeleteObject fails while the object is selected into a device context, so select another one
    // there before the owner resets or dies.
    if (h_ != nullptr) DeleteObject(h_);
    h_ = h;
  }
  T release() noexcept { return std::exchange(h_, nullptr); }

 private:
  T h_ = nullptr;
};

}  // namespace trova
