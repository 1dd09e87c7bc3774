/*
 * Converts between a text file's bytes and the UTF-8 text of the view. Loading reads the whole
 * file into memory, lets DecodeText pick the encoding from the leading mark, and returns the
 * settings found beside the text. Saving takes such settings back, so that EncodeText can restore
 * the encoding and the mark, and hands the finished bytes to SaveFile.
 */
#include "platform/text_file.h"

#include <cstdint>
#include <new>

#include "platform/exceptions.h"
#include "platform/file_save.h"
#include "platform/handle_stream.h"
#include "platform/messages.h"
#include "platform/os_error.h"
#include "platform/os_file.h"
#include "text/format.h"
#include "text/line_breaks.h"
#include "text/utf.h"

namespace fendrel {
namespace {

bool StartsWith(const std::string& bytes, std::string_view mark) {
  // compare clamps to the bytes there are, so a file shorter than the mark simply does not match.
  return bytes.compare(0, mark.size(), mark) == 0;
}

std::u16string Utf16FromBytes(const std::string& bytes, std::size_t from, bool bigEndian) {
  // The division drops an odd last byte: 5 bytes read from offset 2 give one unit.
  std::u16string units((bytes.size() - from) / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto a = static_cast<unsigned char>(bytes[from + 2 * i]);
    const auto b = static_cast<unsigned char>(bytes[from + 2 * i + 1]);
    units[i] = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  return units;
}

// Cuts at the first NUL and turns every line end into "\n", in place.
void NormaliseLineEnds(std::string& text) {
  const auto nul = text.find('\0');
  // The cut comes first, so nothing behind the NUL is converted.
  if (nul != std::string::npos) text.resize(nul);
  UseLineFeeds(text);
}

void AppendUtf16(std::string& out, std::string_view utf8, bool bigEndian) {
  for (char16_t unit : Utf8ToUtf16(utf8)) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
}

}  // namespace

TLoadedText DecodeText(std::string bytes) {
  TLoadedText loaded;
  TTextSaveSettings& s = loaded.settings;
  if (StartsWith(bytes, "\xFF\xFE")) {
    s = {TTextEncoding::UTF16LE, true};
    loaded.text = Utf16ToUtf8(Utf16FromBytes(bytes, 2, false));
  } else if (StartsWith(bytes, "\xFE\xFF")) {
    s = {TTextEncoding::UTF16BE, true};
    loaded.text = Utf16ToUtf8(Utf16FromBytes(bytes, 2, true));
  } else if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    s = {TTextEncoding::UTF8, true};
    bytes.erase(0, 3);
    loaded.text = std::move(bytes);
  } else {
    s = {TTextEncoding::UTF8, false};
    loaded.text = std::move(bytes);
  }
  NormaliseLineEnds(loaded.text);
  return loaded;
}

std::string EncodeText(std::string_view text, const TTextSaveSettings& settings) {
  std::string out;
  const bool utf16 = settings.encoding != TTextEncoding::UTF8;
  const bool bigEndian = settings.encoding == TTextEncoding::UTF16BE;
  out.reserve(utf16 ? text.size() * 2 + 64 : text.size() + text.size() / 16 + 16);
  if (settings.writeByteOrderMark) {
    out += settings.encoding == TTextEncoding::UTF16LE   ? "\xFF\xFE"
           : settings.encoding == TTextEncoding::UTF16BE ? "\xFE\xFF"
                                                         : "\xEF\xBB\xBF";
  }
  std::size_t start = 0;
  while (start < text.size()) {
    // Splitting at the "\n" byte cannot cut a character, as the bytes of a multi-byte UTF-8
    // sequence are all 0x80 or above.
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (utf16) {
      AppendUtf16(out, line, bigEndian);
      AppendUtf16(out, "\r\n", bigEndian);
    } else {
      out += line;
      out += "\r\n";
    }
    // After a last line without "\n" this lands one past the size and ends the loop. "a\n\nb"
    // gives three lines, "a\n" gives one, and empty text gives nothing but the mark when due.
    start = end + 1;
  }
  return out;
}

TLoadedText LoadTextFile(const std::string& utf8Name) {
  int error = 0;
  const TFileHandle file = os::OpenForSharedRead(utf8Name, &error);
  if (!file) throw EFOpenError(Format(kSFOpenErrorEx, {utf8Name, os::SystemErrorMessage(error)}));
  THandleStream stream(file.Get());
  const std::int64_t size = stream.Size();
  try {
    // A string asked for more than max_size throws std::length_error, which the handler below
    // would not catch; this sends that case the same way as a failed allocation.
    if (static_cast<std::uint64_t>(size) > std::string().max_size()) throw std::bad_alloc();
    std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    stream.ReadBuffer(bytes.data(), bytes.size());
    // Decoding stays inside the try because its copies can run out of memory too.
    return DecodeText(std::move(bytes));
  } catch (const std::bad_alloc&) {
    // A sparse file or a disk image: say what failed, not the library's "std::bad_alloc".
    throw EOutOfMemory(Format(kSOutOfMemoryFileEx, {utf8Name, size}));
  }
}

void SaveTextFile(const std::string& utf8Name, std::string_view text,
                  const TTextSaveSettings& settings) {
  // The bytes are complete before SaveFile starts, so a failure while encoding never touches the
  // file.
  SaveFile(utf8Name, EncodeText(text, settings));
}

}  // namespace fendrel
