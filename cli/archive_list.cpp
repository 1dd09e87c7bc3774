/*
 * Gathers a list of archive names and cuts it into strings. The whole input is read into memory
 * before it is split, so a name that straddles two reads stays in one piece.
 */
#include "cli/archive_list.h"

#include <cstdio>

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/messages.h"

namespace fendrel::cli {

std::vector<std::string> SplitArchiveList(std::string_view text, bool nulEnded) {
  std::vector<std::string> names;
  const char end = nulEnded ? '\0' : '\n';
  while (!text.empty()) {
    const std::size_t at = text.find(end);
    std::string_view name = text.substr(0, at);
    // A last name without a terminator is still taken; emptying the view then ends the loop.
    text.remove_prefix(at == std::string_view::npos ? text.size() : at + 1);
    if (!nulEnded && !name.empty() && name.back() == '\r') name.remove_suffix(1);
    if (!name.empty()) names.emplace_back(name);
  }
  return names;
}

std::vector<std::string> ReadArchiveList(const std::string& file, bool nulEnded) {
  std::string text;
  char piece[64 * 1024];
  if (file == "-") {
    std::size_t read = 0;
    while ((read = std::fread(piece, 1, sizeof piece, stdin)) > 0) text.append(piece, read);
    // fread returns 0 both at the end and on failure, and ferror tells them apart.
    if (std::ferror(stdin)) throw EReadError(kSReadError);
  } else {
    TFileStream stream(file, TFileOpenMode::fmOpenReadShareDenyWrite);
    std::size_t read = 0;
    while ((read = stream.Read(piece, sizeof piece)) > 0) text.append(piece, read);
  }
  return SplitArchiveList(text, nulEnded);
}

}  // namespace fendrel::cli
