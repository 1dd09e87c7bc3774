// fendrel-list: the desktop program's listing on standard output, for scripts and measuring.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/exceptions.h"
#include "shell/listing.h"
#include "zip/unzipper.h"

namespace {

constexpr const char* kUsage =
    "Usage: fendrel-list [--] ARCHIVE...\n"
    "\n"
    "Lists the entries of each ZIP archive as the Fendrel window does: one line per entry,\n"
    "the archive's path as given, a backslash and the entry's name, then \"Total: \" and the\n"
    "number of entries. An archive that cannot be read is reported on standard error and the\n"
    "next one is listed; the exit status is 1 if any failed, 2 on wrong usage.\n";

constexpr std::size_t kFlushAt = 1 << 20;

void Flush(std::string& out) {
  std::fwrite(out.data(), 1, out.size(), stdout);
  out.clear();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fendrel;
  std::vector<std::string> args = os::Utf8Arguments(argc, argv);
  std::vector<std::string> archives;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "fendrel-list: unknown option %s\n\n%s", arg.c_str(), kUsage);
      return 2;
    } else {
      archives.push_back(arg);
    }
  }
  if (archives.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  os::SetStdoutBinary();
  std::string out;
  out.reserve(kFlushAt + 4096);
  int status = 0;
  for (const std::string& archive : archives) {
    try {
      TUnZipper reader;
      reader.SetFileName(archive);
      reader.Examine();
      const TFullZipFileEntries& entries = reader.Entries();
      const int count = entries.Count();
      for (int i = 0; i < count; ++i) {
        AppendListingLine(out, archive, entries[i].ArchiveFileName());
        out += '\n';
        if (out.size() >= kFlushAt) Flush(out);
      }
      out += TotalLine(count);
      out += '\n';
    } catch (const Exception& e) {
      Flush(out);
      std::fflush(stdout);
      std::fprintf(stderr, "%s\n", e.Message().c_str());
      status = 1;
    }
  }
  Flush(out);
  return std::fflush(stdout) == 0 ? status : 1;
}
