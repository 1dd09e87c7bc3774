// Bytes that came from a server, in room made once for all of them: a run of megabytes gets a
// block of its own from the system, which may back it with large pages (a piece of the
// directory would otherwise cost a page fault per 4 KiB).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fendrel {

class TFetchedBytes {
 public:
  TFetchedBytes() = default;
  explicit TFetchedBytes(std::size_t capacity);
  ~TFetchedBytes();
  TFetchedBytes(TFetchedBytes&& other) noexcept;
  TFetchedBytes& operator=(TFetchedBytes&& other) noexcept;
  TFetchedBytes(const TFetchedBytes&) = delete;
  TFetchedBytes& operator=(const TFetchedBytes&) = delete;

  // False, taking nothing, when the bytes would not fit.
  bool Append(const char* bytes, std::size_t count);
  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }

 private:
  void Release();

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool large_ = false;
};

}  // namespace fendrel
