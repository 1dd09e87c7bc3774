// Writes fendrel-list's completion for bash, zsh or fish from the option table, so that the
// completions can never fall behind the options.
// Usage: make_completions bash|zsh|fish FILE
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

namespace {

using fendrel::cli::Options;
using fendrel::cli::OptionValues;
using fendrel::cli::ShortHelp;
using fendrel::cli::TOption;

// A single space separates the words because compgen -W, zsh's "(a b)" and fish's -a all split
// their lists on spaces. The text goes into single quotes unfiltered, so a word must hold neither
// a space nor a single quote. No words give an empty string.
std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

// Every spelling of every option, and the options that take an argument.
std::vector<std::string> Spellings(bool withArgument) {
  std::vector<std::string> out;
  for (const TOption& option : Options()) {
    if (withArgument && option.argument.empty()) continue;
    // Names keep their dashes, since bash compares them with what is typed. An option may lack
    // either spelling.
    if (!option.shortName.empty()) out.emplace_back(option.shortName);
    if (!option.longName.empty()) out.emplace_back(option.longName);
  }
  return out;
}

// Text for a quoted word of the shell: what would end or break the quotes goes.
std::string Plain(std::string_view text) {
  std::string out;
  // These characters are dropped, not escaped, because each shell escapes differently and zsh also
  // reads brackets and colons as parts of its spec: "don't [x]: y" becomes "dont x y".
  for (const char c : text)
    if (c != '\'' && c != '[' && c != ']' && c != ':' && c != '\\' && c != '"') out += c;
  return out;
}

std::string Bash() {
  std::string cases;
  for (const TOption& option : Options()) {
    if (option.argument.empty()) continue;
    const std::vector<std::string> values = OptionValues(option);
    // The arm is matched against the word before the cursor and its pattern is the long name
    // alone, so an option with an argument needs one. Without known values the arm just returns,
    // and COMPREPLY, emptied earlier in the script, offers nothing.
    cases += "    " + std::string(option.longName) + ")\n";
    cases += values.empty() ? "      return ;;\n"
                            : "      mapfile -t COMPREPLY < <(compgen -W '" + Joined(values) +
                                  "' -- \"$cur\")\n      return ;;\n";
  }
  return "# fendrel-list's completion for bash, made from its option table at build time.\n"
         "_fendrel_list() {\n"
         "  local cur prev\n"
         "  # An address's \":\" does not split it into words here.\n"
         "  if declare -F _get_comp_words_by_ref >/dev/null; then\n"
         "    _get_comp_words_by_ref -n : cur prev\n"
         "  else\n"
         "    cur=${COMP_WORDS[COMP_CWORD]}\n"
         "    prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "  fi\n"
         "  COMPREPLY=()\n"
         "  # \"--code-page=9\" comes as three words where \"=\" breaks words, and as one "
         "elsewhere.\n"
         "  if [[ $cur == = ]]; then\n"
         "    cur=\n"
         "  elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then\n"
         "    prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
         "  fi\n"
         "  if [[ $cur == --*=* ]]; then\n"
         "    prev=${cur%%=*}\n"
         "    cur=${cur#*=}\n"
         "  fi\n"
         "  case $prev in\n" +
         cases +
         "  esac\n"
         "  case $cur in\n"
         "    -*)\n"
         "      mapfile -t COMPREPLY < <(compgen -W '" +
         Joined(Spellings(false)) +
         "' -- \"$cur\")\n"
         "      return ;;\n"
         "    h | ht | htt | http | http: | http:/ | https | https: | https:/)\n"
         "      mapfile -t COMPREPLY < <(compgen -W 'http:// https://' -- \"$cur\")\n"
         "      compopt -o nospace 2>/dev/null\n"
         "      declare -F __ltrim_colon_completions >/dev/null && "
         "__ltrim_colon_completions \"$cur\"\n"
         "      return ;;\n"
         "    http://* | https://*)\n"
         "      return ;;\n"
         "  esac\n"
         "  # Archives first, then any file.\n"
         "  compopt -o filenames 2>/dev/null\n"
         "  mapfile -t COMPREPLY < <(compgen -f -X '!*.[zZ][iI][pP]' -- \"$cur\"; "
         "compgen -d -- \"$cur\")\n"
         "  if [ ${#COMPREPLY[@]} -eq 0 ]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
         "  fi\n"
         "}\n"
         "complete -F _fendrel_list fendrel-list\n";
}

// Each spelling becomes one quoted _arguments spec: "--x" with argument N and values a and b gives
// '--x=[help]:N:(a b)'. -s lets one-letter options share a word, and -S ends options at "--", as
// fendrel-list itself does.
std::string Zsh() {
  std::string out =
      "#compdef fendrel-list\n"
      "# fendrel-list's completion for zsh, made from its option table at build time.\n"
      "_arguments -s -S \\\n";
  for (const TOption& option : Options()) {
    // Appended piece by piece: g++ 12 at -O3 takes "[" + text + "]" for an overlapping copy.
    std::string help = "[";
    help.append(Plain(ShortHelp(option))).append("]");
    // Stays empty for a flag; an argument without known values gives ":N:", which names it but
    // offers no matches.
    std::string action;
    if (!option.argument.empty()) {
      const std::vector<std::string> values = OptionValues(option);
      action.append(":").append(Plain(option.argument)).append(":");
      if (!values.empty()) action.append("(").append(Joined(values)).append(")");
    }
    // A long option's argument may follow in the same word after "=", or in the next.
    for (const std::string_view name : {option.shortName, option.longName}) {
      if (name.empty()) continue;
      (out += "  '") += name;
      if (name == option.longName && !option.argument.empty()) out += '=';
      ((out += help) += action) += "' \\\n";
    }
  }
  // Every option line ends in a backslash that continues the command, so this spec, which has
  // none, must come last.
  out +=
      // _arguments takes the whole rest after its second colon as the action: the colons of
      // _alternative's "tag:description:action" stand unescaped. An action that begins with a
      // space is called as it stands; any other gets compadd's options, which _alternative
      // refuses.
      "  '*:archive: _alternative \"archives:ZIP archive:_files -g \\\"*.(zip|ZIP)\\\"\" "
      "\"files:file:_files\" \"addresses:address:(http\\:// https\\://)\"'\n";
  return out;
}

std::string Fish() {
  std::string out =
      "# fendrel-list's completion for fish, made from its option table at build time.\n";
  for (const TOption& option : Options()) {
    std::string line = "complete -c fendrel-list";
    // fish wants names without dashes: "-l" is passed as "l" and "--json" as "json".
    if (!option.shortName.empty()) line += " -s " + std::string(option.shortName.substr(1));
    if (!option.longName.empty()) line += " -l " + std::string(option.longName.substr(2));
    if (!option.argument.empty()) {
      // -x makes the argument required and keeps file names out of its completions.
      line += " -x";
      const std::vector<std::string> values = OptionValues(option);
      if (!values.empty()) line += " -a '" + Joined(values) + "'";
    }
    line += " -d '" + Plain(ShortHelp(option)) + "'";
    out += line + "\n";
  }
  // -k keeps the order given, in which .zip files come ahead of the others.
  out +=
      "complete -c fendrel-list -k -a '(__fish_complete_suffix .zip)'\n"
      "complete -c fendrel-list -a 'http:// https://' -d 'an archive on a web server'\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_completions bash|zsh|fish FILE\n";
    return 2;
  }
  const std::string shell = argv[1];
  const std::string text = shell == "bash"   ? Bash()
                           : shell == "zsh"  ? Zsh()
                           : shell == "fish" ? Fish()
                                             : "";
  // Every generator returns some text, so empty means an unknown shell. Checked before the file is
  // opened, which would truncate it.
  if (text.empty()) {
    std::cerr << "make_completions: no shell " << shell << '\n';
    return 2;
  }
  // Binary mode keeps the line ends as bare "\n" on Windows too.
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << text;
  // Flushing first brings out errors of buffered writes; a file that could not be opened also ends
  // here with 1.
  return out.flush() ? 0 : 1;
}
