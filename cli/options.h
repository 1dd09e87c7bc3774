// fendrel-list's options, each defined once: its spellings, its argument, its text for --help
// and its paragraph of the manual page. The parser, --help, the manual page's OPTIONS section
// (made at build time by make_manual_options) and the shell completions read this table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::cli {

enum class TOptionId {
  kLong,
  kJson,
  kNul,
  kRaw,
  kCodePage,
  kNested,
  kFilesFrom,
  kNull,
  kCheck,
  kSarif,
  kFast,
  kMaxRatio,
  kMaxTotal,
  kFailOn,
  kHelp,
  kVersion,
};

struct TOption {
  TOptionId id;
  std::string_view shortName;  // "-l", or empty
  std::string_view longName;   // "--long", or empty
  std::string_view argument;   // "CP", "N", "BYTES"; empty for an option that takes none
  std::string_view help;       // one paragraph; --help wraps it
  std::string_view manual;     // the manual page's paragraph, in roff, after its .TP line
};

// In the order --help and the manual page give them.
std::span<const TOption> Options();

// The option arg names, with its value when it takes one: "--code-page=932" holds it, and
// "--code-page 932" takes the next argument, moving next past it. Nothing when arg is no option
// of the table; a value of nothing when the option needs one and none follows.
struct TGivenOption {
  const TOption* option = nullptr;
  std::optional<std::string> value;
};
std::optional<TGivenOption> FindOption(std::span<const std::string> args, std::size_t& next);

// The legacy code pages --code-page takes, in numeric order: "437 720 737 ...".
std::string CodePageNumbers(std::string_view separator);

// The values an option's argument takes, for completion: --code-page's "auto", "utf-8" and
// every offered page; none for one that takes a number or nothing.
std::vector<std::string> OptionValues(const TOption& option);
// The help's first clause, for a completion's description: "JSON Lines".
std::string ShortHelp(const TOption& option);

// The whole --help text.
std::string UsageText();
// The manual page's OPTIONS section, its .SH line included.
std::string ManualOptions();

}  // namespace fendrel::cli
