/*
 * Writes archive entries as plain lines, aligned columns, JSON objects or names ended by NUL. Each
 * form appends a record to the shared output buffer and returns the result of Added(), which lets
 * the caller see that the output failed. State is carried between calls: the long form sums sizes
 * until Total() prints and clears them, and the JSON form decodes comments with the code page
 * given to NamesReadIn(), which therefore has to be called before an archive's entries.
 */
#include "cli/forms.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "cli/json.h"
#include "names/code_pages.h"
#include "text/utf.h"
#include "zip/date_time.h"
#include "zip/records.h"

namespace fendrel::cli {
namespace {

constexpr int kSizeWidth = 20;  // the digits of the largest 64-bit size
// Fits "deflate64", the longest name MethodName returns.
constexpr int kMethodWidth = 9;
// Fits a full date and time such as 2024-01-01 13:32:58.
constexpr int kDateWidth = 19;

constexpr std::uint16_t kFlagDataDescriptor = 0x0008;

template <class Number>
void AppendNumber(std::string& out, Number value) {
  // Any 64-bit integer takes at most 20 characters, sign included, so to_chars cannot run out of
  // room and its error code is not looked at.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// A value wider than the column is written in full and pushes the rest of the line along; it is
// never cut.
void AppendRight(std::string& out, std::uint64_t value, int width) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const int length = static_cast<int>(end - digits);
  if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(digits, end);
}

void AppendLeft(std::string& out, std::string_view text, int width) {
  out += text;
  if (static_cast<int>(text.size()) < width)
    out.append(static_cast<std::size_t>(width) - text.size(), ' ');
}

// Goes from the top four bits down and keeps leading zeros, so the column is always eight digits:
// 0x1a gives 0000001a.
void AppendCrc(std::string& out, std::uint32_t crc) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(crc >> shift) & 0xF];
}

bool HasZip64Block(const TFullZipFileEntry& entry) {
  const auto ids = entry.ExtraIds();
  return std::find(ids.begin(), ids.end(), ExtraFieldHeader::kZip64ExtendedInfoId) != ids.end();
}

// Expects a value that is not negative: -1 would come out as 18446744073709551615.
std::uint64_t Unsigned(std::int64_t value) {
  return static_cast<std::uint64_t>(value);
}

}  // namespace

std::string MethodName(std::uint16_t method) {
  switch (method) {
    case 0:
      return "stored";
    case 1:
      return "shrunk";
    // Methods 2 to 5 are the four reduction factors, so method 3 is "reduced2".
    case 2:
    case 3:
    case 4:
    case 5:
      return "reduced" + std::to_string(method - 1);
    case 6:
      return "imploded";
    case 8:
      return "deflate";
    case 9:
      return "deflate64";
    case 12:
      return "bzip2";
    case 14:
      return "lzma";
    case 93:
      return "zstd";
    case 95:
      return "xz";
    case 98:
      return "ppmd";
    case 99:
      return "aes";
    // An unlisted method is shown by its number, so the column is never empty.
    default:
      return std::to_string(method);
  }
}

std::string DosDateTimeText(std::uint16_t date, std::uint16_t time, char separator) {
  char text[19];
  // The array has no terminating NUL, hence the explicit length.
  return DosDateTimeChars(date, time, separator, text) ? std::string(text, sizeof text)
                                                       : std::string();
}

bool DosDateTimeChars(std::uint16_t date, std::uint16_t time, char separator, char (&text)[19]) {
  // The date packs years since 1980 in 7 bits, the month in 4 and the day in 5; the time packs
  // hours in 5 bits, minutes in 6 and two-second steps in 5. Date 0x5821 is 44, 1, 1, so
  // 2024-01-01; time 0x6C1D is 13, 32, 29, so 13:32:58.
  const int year = 1980 + (date >> 9), month = (date >> 5) & 0xF, day = date & 0x1F;
  const int hour = time >> 11, minute = (time >> 5) & 0x3F, seconds = time & 0x1F;
  // The month is tested before DaysInMonth is called, which therefore sees only 1 to 12. An
  // all-zero date fails here on month 0. On false, text is left unwritten and must not be read.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || seconds > 29)
    return false;
  // By hand: a million of them, where snprintf costs as much as the rest of the line.
  auto put = [&text](int at, int value, int digits) {
    // Fills from the last digit back, so short values get leading zeros: 7 in two digits is 07.
    for (int i = digits - 1; i >= 0; --i, value /= 10)
      text[at + i] = static_cast<char>('0' + value % 10);
  };
  put(0, year, 4);
  text[4] = '-';
  put(5, month, 2);
  text[7] = '-';
  put(8, day, 2);
  text[10] = separator;
  put(11, hour, 2);
  text[13] = ':';
  put(14, minute, 2);
  text[16] = ':';
  put(17, seconds * 2, 2);
  return true;
}

bool TPlainLines::Line(std::string_view line) {
  std::string& out = output_.Buffer();
  out += line;
  out += '\n';
  return output_.Added();
}

bool TLongLines::Entry(std::string_view archivePath, int /*index*/,
                       const TFullZipFileEntry& entry) {
  std::string& out = output_.Buffer();
  const TStoredFields& stored = entry.Stored();
  AppendRight(out, Unsigned(entry.Size()), kSizeWidth);
  out += ' ';
  AppendRight(out, Unsigned(entry.CompressedSize()), kSizeWidth);
  out += ' ';
  AppendLeft(out, MethodName(stored.method), kMethodWidth);
  out += ' ';
  AppendCrc(out, entry.Crc32());
  out += ' ';
  const std::string when = DosDateTimeText(stored.dosDate, stored.dosTime, ' ');
  // A dash stands for a date that is not valid, so the columns after it stay in place and the
  // field is never blank.
  AppendLeft(out, when.empty() ? "-" : when, kDateWidth);
  out += ' ';
  const std::uint16_t flags = entry.BitFlags();
  // Each flag has a fixed position with a dash when it is unset, so this column is always four
  // characters wide.
  out += flags & kFlagEncrypted ? 'E' : '-';
  out += flags & kFlagDataDescriptor ? 'D' : '-';
  out += flags & CentralFileHeader::kFlagUtf8Name ? 'U' : '-';
  out += HasZip64Block(entry) ? 'Z' : '-';
  out += ' ';
  AppendListingLine(out, archivePath, Within(), entry, raw_);
  out += '\n';
  size_ += Unsigned(entry.Size());
  compressedSize_ += Unsigned(entry.CompressedSize());
  return output_.Added();
}

bool TLongLines::Total(std::string_view /*archivePath*/, int count,
                       std::string_view /*archiveComment*/) {
  std::string& out = output_.Buffer();
  out += TotalLine(count);
  out += ", ";
  AppendNumber(out, size_);
  out += " bytes, ";
  AppendNumber(out, compressedSize_);
  out += " compressed\n";
  // Cleared so that the next archive's sums start from zero.
  size_ = compressedSize_ = 0;
  return output_.Added();
}

void TJsonLines::NamesReadIn(const TNamesRead& names) {
  codePage_ = names.codePage;
  runnerUp_ = names.runnerUp;
}

bool TJsonLines::Entry(std::string_view archivePath, int index, const TFullZipFileEntry& entry) {
  const TStoredFields& stored = entry.Stored();
  const std::string_view name = entry.ArchiveFileName();
  TJsonObject object(output_.Buffer(), "entry");
  object.String("archive", archivePath);
  if (!Within().empty()) object.Strings("within", Within());
  object.Number("index", static_cast<std::uint64_t>(index));
  object.String("name", name);
  // The bytes, where the name shown is not made of them as they are.
  const std::string_view storedName = entry.StoredName();
  if (storedName != name || !IsWellFormedUtf8(name)) object.Hex("name_hex", storedName);
  // In the ZIP format the UTF-8 flag covers the comment as well as the name, so only comments of
  // entries without it are decoded through the code page.
  const bool legacy = !(entry.BitFlags() & CentralFileHeader::kFlagUtf8Name);
  char when[19];
  const bool dated = DosDateTimeChars(stored.dosDate, stored.dosTime, 'T', when);
  char crc[8];
  for (int i = 0; i < 8; ++i) crc[i] = "0123456789abcdef"[(entry.Crc32() >> (28 - 4 * i)) & 0xF];
  // A directory is known by the slash that ends its name. In dos_datetime the date is the high
  // half, and it is cast before the shift because a 16-bit value promoted to int could overflow
  // from 0x8000 up. An invalid date gives mtime an empty view, while dos_datetime still carries
  // the raw fields.
  object.Bool("dir", !name.empty() && name.back() == '/')
      .Number("size", Unsigned(entry.Size()))
      .Number("compressed_size", Unsigned(entry.CompressedSize()))
      .Number("local_header_offset", Unsigned(entry.LocalHeaderOffset()))
      .Number("method", stored.method)
      .Plain("crc32", std::string_view(crc, sizeof crc))
      .Number("flags", entry.BitFlags())
      .Bool("encrypted", entry.BitFlags() & kFlagEncrypted)
      .Number("made_by", stored.versionMadeBy)
      .Number("needed", stored.versionNeeded)
      .Number("external_attr", stored.externalAttributes)
      .Number("dos_datetime", (static_cast<std::uint32_t>(stored.dosDate) << 16) | stored.dosTime)
      .Plain("mtime", dated ? std::string_view(when, sizeof when) : std::string_view())
      .Numbers("extra", entry.ExtraIds())
      .String("comment", legacy ? CommentIn(codePage_, entry.Comment()) : entry.Comment())
      .End();
  return output_.Added();
}

bool TJsonLines::Total(std::string_view archivePath, int count, std::string_view archiveComment) {
  TJsonObject object(output_.Buffer(), "archive");
  // An archive comment has no UTF-8 flag of its own, so it always goes through the code page.
  object.String("archive", archivePath)
      .Number("entries", static_cast<std::uint64_t>(count))
      .String("comment", CommentIn(codePage_, archiveComment))
      .String("code_page", CodePageName(codePage_));
  // Zero means that there was no second candidate.
  if (runnerUp_ != 0) object.String("code_page_runner_up", CodePageName(runnerUp_));
  object.End();
  return output_.Added();
}

bool TJsonLines::Error(std::string_view archivePath, std::string_view message,
                       std::string_view reason) {
  TJsonObject object(output_.Buffer(), "error");
  object.String("archive", archivePath).String("message", message);
  if (!reason.empty()) object.String("reason", reason);
  object.End();
  return output_.Added();
}

bool TNulNames::Entry(std::string_view archivePath, int index, const TFullZipFileEntry& entry) {
  const std::string_view name = entry.StoredName();
  // The entry is skipped with a diagnostic, and the result is true because the output itself has
  // not failed and the listing can go on. leftOut_ keeps the fact that something was skipped.
  if (name.find('\0') != std::string_view::npos) {
    leftOut_ = true;
    std::string line;
    AppendListingLine(line, archivePath, Within(), entry.ArchiveFileName());
    output_.Diagnostic(line + ": entry " + std::to_string(index) +
                       " is left out: its name holds a NUL byte, which -0 would take for its end");
    return true;
  }
  std::string& out = output_.Buffer();
  // An inner archive's entry is named through the archives that hold it, as in the lines.
  for (const std::string& container : Within()) {
    out += container;
    out += '\\';
  }
  // The stored bytes are written as they are, without decoding or making hidden characters
  // visible.
  out += name;
  out += '\0';
  return output_.Added();
}

bool TJsonLines::TellInnerFailure(std::string_view archivePath, std::string_view message) {
  // The diagnostic is sent first, then the same failure goes into the JSON output.
  ReportInnerFailure(output_, archivePath, Within(), message);
  TJsonObject(output_.Buffer(), "error")
      .String("archive", archivePath)
      .Strings("within", Within())
      .String("message", message)
      .End();
  return output_.Added();
}

void ReportInnerFailure(TOutput& output, std::string_view archivePath,
                        std::span<const std::string> within, std::string_view message) {
  std::string named(archivePath);
  for (const std::string& container : within) named += '\\' + container;
  std::string line;
  // A message that already holds the full name is not given it twice. For b.zip inside a.zip, "bad
  // header" becomes "a.zip\b.zip: bad header", while a message containing a.zip\b.zip stays as it
  // is.
  if (message.find(named) == std::string_view::npos) line = named + ": ";
  line += message;
  // Applied to the finished line, so names and message are both covered.
  output.Diagnostic(VisibleText(line));
}

}  // namespace fendrel::cli
