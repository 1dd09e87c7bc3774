// The owner of an open file handle: it closes the handle when it goes, on every path out of the
// code that opened it, so nothing closes a handle by hand.
#pragma once

#include <utility>

#include "platform/handle.h"

namespace fendrel {

class TFileHandle {
 public:
  TFileHandle() = default;
  explicit TFileHandle(THandle handle) : handle_(handle) {}
  TFileHandle(TFileHandle&& other) noexcept : handle_(other.Release()) {}
  TFileHandle& operator=(TFileHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  ~TFileHandle() { Reset(); }

  THandle Get() const { return handle_; }
  bool IsOpen() const { return handle_ != kInvalidHandle; }
  explicit operator bool() const { return IsOpen(); }

  // Gives the handle up without closing it.
  THandle Release() { return std::exchange(handle_, kInvalidHandle); }
  // Closes the handle held, if any, and holds the one given.
  void Reset(THandle handle = kInvalidHandle);

 private:
  THandle handle_ = kInvalidHandle;
};

}  // namespace fendrel
