// fendrel-list's forms of one listing, each a sink of the one listing routine: the window's
// lines, a long listing with every column, JSON Lines, and NUL-ended names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cli/output.h"
#include "listing/listing.h"

namespace fendrel::cli {

// An inner archive that could not be read, on standard error: its message, after the names
// of the archives down to it unless the message names it already.
void ReportInnerFailure(TOutput& output, std::string_view archivePath,
                        std::span<const std::string> within, std::string_view message);

// The window's lines: "PATH\NAME", then "Total: N".
class TPlainLines : public TListingLines {
 public:
  TPlainLines(TOutput& output, bool raw) : TListingLines(raw), output_(output) {}

 protected:
  bool Line(std::string_view line) override;
  bool TellInnerFailure(std::string_view archivePath, std::string_view message) override {
    ReportInnerFailure(output_, archivePath, Within(), message);
    return true;
  }

 private:
  TOutput& output_;
};

// Size, compressed size, method, CRC-32, date and time, flags (Encrypted, Data descriptor,
// UTF-8 name, ZIP64) and the name in the window's form, in fixed widths that fit any 64-bit
// size, so that a million lines align without being held; then "Total: N" and the sums.
class TLongLines : public TListingSink {
 public:
  TLongLines(TOutput& output, bool raw) : output_(output), raw_(raw) {}
  bool Entry(std::string_view archivePath, int index, const TFullZipFileEntry& entry) override;
  bool Total(std::string_view archivePath, int count, std::string_view archiveComment) override;

 protected:
  bool TellInnerFailure(std::string_view archivePath, std::string_view message) override {
    ReportInnerFailure(output_, archivePath, Within(), message);
    return true;
  }

 private:
  TOutput& output_;
  bool raw_;
  std::uint64_t size_ = 0;
  std::uint64_t compressedSize_ = 0;
};

// One JSON object a line: "entry" for each entry, then "archive".
class TJsonLines : public TListingSink {
 public:
  explicit TJsonLines(TOutput& output) : output_(output) {}
  void NamesReadIn(const TNamesRead& names) override;
  bool Entry(std::string_view archivePath, int index, const TFullZipFileEntry& entry) override;
  bool Total(std::string_view archivePath, int count, std::string_view archiveComment) override;
  // "error", for an archive that could not be read; reason, the system's, where it could not
  // be opened.
  bool Error(std::string_view archivePath, std::string_view message, std::string_view reason = {});

 protected:
  // The same, with the names of the archives down to the inner one; also on standard error.
  bool TellInnerFailure(std::string_view archivePath, std::string_view message) override;

 private:
  TOutput& output_;
  int codePage_ = 0;
  int runnerUp_ = 0;  // a page that reads the names nearly as plausibly, if any
};

// Each name's bytes and a NUL, for xargs -0: no path, no total. A name that holds a NUL would
// come out as two names the archive does not have: it is left out, and said on standard error.
class TNulNames : public TListingSink {
 public:
  explicit TNulNames(TOutput& output) : output_(output) {}
  bool Entry(std::string_view archivePath, int index, const TFullZipFileEntry& entry) override;
  bool Total(std::string_view, int, std::string_view) override { return true; }
  // Whether a name has been left out since the start.
  bool LeftOut() const { return leftOut_; }

 protected:
  bool TellInnerFailure(std::string_view archivePath, std::string_view message) override {
    ReportInnerFailure(output_, archivePath, Within(), message);
    return true;
  }

 private:
  TOutput& output_;
  bool leftOut_ = false;
};

// The name of a compression method, or its number where it has none here.
std::string MethodName(std::uint16_t method);
// "YYYY-MM-DD HH:MM:SS" (with separator between date and time) from the stored DOS words, or
// nothing when they hold no real date and time.
std::string DosDateTimeText(std::uint16_t date, std::uint16_t time, char separator);
// The same into text, without making a string: false when they hold no real date and time.
bool DosDateTimeChars(std::uint16_t date, std::uint16_t time, char separator, char (&text)[19]);

}  // namespace fendrel::cli
