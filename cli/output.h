// Standard output, written in large pieces. A write that fails (a full disk, a closed pipe)
// ends the run: the listing would be cut short without anybody knowing.
#pragma once

#include <string>

namespace fendrel::cli {

class TListingOutput {
 public:
  static constexpr std::size_t kFlushAt = 1 << 20;

  TListingOutput() { buffer_.reserve(kFlushAt + 4096); }

  std::string& Buffer() { return buffer_; }
  // After a piece is added: writes the buffer once it is large. False once a write has failed;
  // the reason is then on standard error.
  bool Added() { return buffer_.size() < kFlushAt || Flush(); }
  bool Flush();
  bool Finish();

 private:
  bool Failed();
  std::string buffer_;
};

}  // namespace fendrel::cli
