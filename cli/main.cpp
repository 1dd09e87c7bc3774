// fendrel-list: the desktop program's listing on standard output, for scripts and measuring.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/exceptions.h"
#include "shell/listing.h"

namespace {

using namespace fendrel;

constexpr const char* kUsage =
    "Usage: fendrel-list [--raw] [--] ARCHIVE...\n"
    "\n"
    "Lists the entries of each ZIP archive as the Fendrel window does: one line per entry,\n"
    "the archive's path as given, a backslash and the entry's name, then \"Total: \" and the\n"
    "number of entries. Control characters in names and paths are shown as their pictures from\n"
    "Unicode's Control Pictures block (a line feed as U+240A), so that every entry is one line;\n"
    "C1 controls, line separators and bidirectional controls by their code (\"<U+202E>\"), and\n"
    "bytes that are not UTF-8 as U+FFFD. --raw writes the names' bytes as they are.\n"
    "An archive that cannot be read is reported on standard error and the next one is\n"
    "listed; the exit status is 1 if any failed or the listing could not be written, 2 on\n"
    "wrong usage.\n";

constexpr std::size_t kFlushAt = 1 << 20;

// Standard output, written in large pieces. A write that fails (a full disk, a closed pipe)
// ends the run: the listing would be cut short without anybody knowing.
class TListingOutput {
 public:
  TListingOutput() { buffer_.reserve(kFlushAt + 4096); }

  std::string& Buffer() { return buffer_; }
  // False once a write has failed; the reason is then on standard error.
  bool Flush() {
    if (!buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size())
      return Failed();
    buffer_.clear();
    return true;
  }
  bool Finish() { return Flush() && (std::fflush(stdout) == 0 || Failed()); }

 private:
  bool Failed() {
    const int error = errno;
    std::fprintf(stderr, "fendrel-list: the listing could not be written: %s\n",
                 error ? std::strerror(error) : "write error");
    return false;
  }
  std::string buffer_;
};

// The listing's lines, one to a line of the output.
class TOutputLines : public TListingLines {
 public:
  TOutputLines(TListingOutput& output, bool raw) : TListingLines(raw), output_(output) {}

 protected:
  bool Line(std::string_view line) override {
    std::string& out = output_.Buffer();
    out += line;
    out += '\n';
    return out.size() < kFlushAt || output_.Flush();
  }

 private:
  TListingOutput& output_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = os::Utf8Arguments(argc, argv);
  std::vector<std::string> archives;
  bool optionsEnded = false;
  bool raw = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else if (!optionsEnded && arg == "--raw") {
      raw = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "fendrel-list: unknown option %s\n\n%s", VisibleText(arg).c_str(),
                   kUsage);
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
  TListingOutput output;
  TOutputLines lines(output, raw);
  int status = 0;
  for (const std::string& archive : archives) {
    try {
      if (!ListArchive(archive, lines)) return 1;
    } catch (const Exception& e) {
      if (!output.Finish()) return 1;
      // The message may hold the archive's path: its control characters are shown too.
      std::fprintf(stderr, "%s\n", VisibleText(e.Message()).c_str());
      status = 1;
    }
  }
  return output.Finish() ? status : 1;
}
