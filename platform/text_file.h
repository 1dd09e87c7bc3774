// Text files as the text view loads and saves them. In the view's text a line break is "\n";
// in a saved file every line ends with CR LF in the file's encoding.
#pragma once

#include <string>
#include <string_view>

namespace fendrel {

enum class TTextEncoding { UTF8, UTF16LE, UTF16BE };

// How the view is saved: set only by loading a text file. Before that, UTF-8 and no mark.
struct TTextSaveSettings {
  TTextEncoding encoding = TTextEncoding::UTF8;
  bool writeByteOrderMark = false;
};

struct TLoadedText {
  std::string text;  // UTF-8, "\n" between lines, nothing from the first NUL on
  TTextSaveSettings settings;
};

// The byte-order marks FF FE, FE FF and EF BB BF are looked for in that order; without one
// the bytes are UTF-8. CR LF, CR and LF all end a line.
TLoadedText DecodeText(std::string bytes);
// The saved file's bytes: the mark when due, then every line followed by CR LF. A last empty
// line (text ending in "\n") is no line.
std::string EncodeText(std::string_view text, const TTextSaveSettings& settings);

// Raise EFOpenError "Unable to open file "%s": %s", EReadError, or EOutOfMemory (with the
// file's name and size) for a file larger than the memory that can be had.
TLoadedText LoadTextFile(const std::string& utf8Name);
// Saves through SaveFile (platform/file_save.h): raises EFCreateError "Unable to create file
// "%s": %s" or EWriteError "Stream write error", and a failure leaves the old file as it was.
void SaveTextFile(const std::string& utf8Name, std::string_view text,
                  const TTextSaveSettings& settings);

}  // namespace fendrel
