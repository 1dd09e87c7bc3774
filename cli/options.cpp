/*
 * Holds the option table and derives from it what the command line, the help, the manual page and
 * the completions need. FindOption matches one argument against the table and hands back a pointer
 * into it. UsageText puts a hand-written head and tail around the table's help texts, wrapped to a
 * fixed width. ManualOptions joins the roff paragraphs under .TP tags. Both fill the placeholders
 * in the texts from the live lists of code pages and finding rules as they run. The table is
 * constant and there is no other state, so calls may come in any order.
 */
#include "cli/options.h"

#include <algorithm>
#include <array>
#include <vector>

#include "check/finding_rules.h"
#include "names/code_pages.h"

namespace fendrel::cli {
namespace {

// The order here is the order of --help and of the manual page, and UsageText relies on the
// options for --check following kCheck. The array's size must grow with the table: more entries
// than 16 do not compile, while fewer would leave blank options at the end. A help text is words
// with single spaces between them, since AppendWrapped breaks at spaces, and its first ":", ";" or
// "(" ends what ShortHelp returns. A manual text keeps its macro lines at the very start of a
// line, where roff looks for the dot.
constexpr std::array<TOption, 16> kOptions = {{
    {TOptionId::kLong, "-l", "--long", "",
     "one line per entry: size, compressed size, method, CRC-32, date and time (\"-\" when not a "
     "real one), flags (E encrypted, D data descriptor, U UTF-8 name, Z ZIP64), then the name as "
     "above; \"Total: N\" with the sums last",
     R"roff(One line per entry: the size and the compressed size, the compression method's
name (or its number), the CRC-32 in 8 hexadecimal digits, the date and time of
the last change
.RB ( \- " when the stored words hold no real date),"
the flags
.B E
(encrypted),
.B D
(data descriptor),
.B U
(UTF-8 name) and
.B Z
(ZIP64), then the name as in the plain listing.
The last line is
.B Total:
with the number of entries and the sums of the sizes.)roff"},
    {TOptionId::kJson, "", "--json", "",
     "JSON Lines: an \"entry\" object for each entry, an \"archive\" object after them, an "
     "\"error\" object for an archive that cannot be read",
     R"roff(JSON Lines: one object per line.
An object of
.B type
.B entry
for each entry, with the keys archive, index, name (and name_hex, the stored
bytes, where the name shown is not made of them as they are), dir, size, compressed_size, local_header_offset, method,
crc32, flags, encrypted, made_by, needed, external_attr, dos_datetime, mtime,
extra and comment; an object of type
.B archive
after an archive's entries, with archive, entries, comment and code_page (the
code page the names without the UTF-8 flag were read in: utf\-8, cp932, ...),
and code_page_runner_up where another page read them nearly as plausibly;
and an object of
type
.B error
for an archive that cannot be read, with archive and message.)roff"},
    {TOptionId::kNul, "-0", "", "",
     "each name's bytes followed by a NUL, and nothing else (for xargs -0); a name that holds a "
     "NUL is left out and named on standard error (exit 1)",
     R"roff(Each entry's name, its bytes as stored, followed by a NUL byte, and nothing
else, for
.BR xargs (1)
.BR \-0 .
A name that holds a NUL byte would be read as two names the archive does not
have: it is left out, its entry's index and the reason go to standard error,
and the exit status is 1.)roff"},
    {TOptionId::kRaw, "", "--raw", "",
     "the names' and paths' bytes as they are, in the plain and long forms",
     R"roff(With the plain and the long listing: the bytes of the names and the paths as
they are.)roff"},
    {TOptionId::kCodePage, "", "--code-page", "CP",
     "how names without the UTF-8 flag are read: auto (the default: as UTF-8 when they all are, "
     "otherwise in the legacy code page their characters fit best), utf-8, or one of {code pages} "
     "(also named as JSON names them, cp866, or as usual, koi8-r, shift_jis, windows-1252)",
     R"roff(How names without the UTF-8 flag are read:
.B auto
(the default: as UTF-8 when every such name of the archive is UTF-8, otherwise
in the one legacy code page that their characters fit best, the user's own
settling near-ties),
.BR utf\-8 ,
or one of {code pages}, by its number, as JSON names it
.RB ( cp866 ),
or by a usual name
.RB ( koi8\-r ", " koi8\-u ", " shift_jis ", " gbk ", " big5 ", " euc\-kr ", " euc\-jp ,
.BR windows\-1252 ", " ibm866 ).)roff"},
    {TOptionId::kNested, "", "--nested", "",
     "also the entries of the archives that stored entries hold (a jar's stored jars), each "
     "archive's after its own entry as ARCHIVE\\INNER\\NAME, 8 levels deep at most, nothing "
     "inflated; with --check, those archives are checked too",
     R"roff(Also the entries of the archives that stored (uncompressed) entries hold, such
as the libraries of a fat jar, a WAR or an EAR: each inner archive's lines follow
its own entry's, as
.IR archive \e inner \e name ,
and
.B Total:
counts every line. An entry holds an archive when its data begins with a local
header or ends with an end record; its name does not decide it. Inner archives
are read where they lie, 8 levels deep at most, without inflating anything. In
.BR \-\-json ,
an inner archive's entries carry
.BR within ,
the names of the archives that hold them from the outermost's entry down. An
inner archive that cannot be read is named on standard error (and in an
.B error
object with
.BR within ),
the rest is listed, and the exit status is 1. With
.BR \-\-check ,
each inner archive is checked too, its findings named through the archives
that hold it, and a compressed entry named as an archive is noted
.RB ( nested.compressed ).)roff"},
    {TOptionId::kFilesFrom, "", "--files-from", "FILE",
     "also the archives named in FILE (- for standard input), one path or address a line, in "
     "the place of the option among the arguments",
     R"roff(Also the archives named in
.I file
(\fB\-\fR for standard input), one path or address a line (a carriage return
before the line feed is no part of it, and empty lines are passed over), in the
place of the option among the arguments. It may be given more than once. With
it, a list with no archive at all is no wrong usage: the run lists nothing (and
.B \-\-check \-\-sarif
writes an empty log).)roff"},
    {TOptionId::kNull, "", "--null", "",
     "with --files-from: the names end with a NUL byte instead of a line end (as find -print0 "
     "writes them)",
     R"roff(With
.BR \-\-files\-from :
each name ends with a NUL byte instead of a line end, as
.BR find (1)
.B \-print0
and
.BR "git ls\-files \-z"
write them, so that a name may hold any byte but NUL.)roff"},
    {TOptionId::kCheck, "", "--check", "",
     "instead of the listing, what each archive hides, from its records alone: one line per "
     "finding, \"SEVERITY ID ARCHIVE\\NAME: message\", then a summary; with --json, \"finding\" "
     "objects and a \"check\" object per archive; with --sarif, one SARIF 2.1.0 log. When an "
     "archive cannot be listed, what its end records show comes before the error. Severities: "
     "error, warn, info. IDs: {finding ids}",
     R"roff(Instead of the listing, what each archive hides, from its records alone:
names that climb out of the tree or hide characters, names that collide,
local headers that tell another story than the central directory, entries
that overlap or run past the directory, bytes that no record accounts for, a
second end record that gives another listing, records hidden in comments,
impossible sizes, folders that hold data, symbolic links and encryption.
One line per finding,
.IR "severity id archive" \e name ": message" ,
then a summary line per archive; with
.BR \-\-json ,
objects of type
.B finding
(archive, entry, name, id, severity, message) and, after each archive, of type
.B check
(archive, entries, errors, warnings).
When an archive cannot be listed, the findings say what its records show
(eocd.found for each end record, and where they apply eocd.counts,
eocd.zip64\-missing, eocd.zip64\-locator and layout.directory\-moved) before
the error.
The severities are error, warn and info.
The ids: path.parent, path.absolute (error); path.backslash, path.reserved,
path.windows\-char (warn); name.nul (error); name.control, name.bidi (warn);
dup.exact (error); dup.path, dup.case, dup.nfc, dup.lookalike, dup.other\-reading
(warn);
name.local\-mismatch (error); name.upath\-mismatch, name.upath\-ignored (warn);
name.codepage (info: the code page the names were read in);
name.codepage\-ambiguous (warn: another code page reads them as plausibly, and
otherwise); header.local\-fields (error); header.local\-sizes (warn);
header.local\-encryption, header.descriptor\-fields, header.zip64\-twice,
layout.overlap, layout.past\-cd, layout.past\-eof, layout.directory\-moved
(error); layout.prefix, layout.gap, layout.trailing (warn); eocd.ambiguous,
eocd.cd\-size, eocd.counts (error); eocd.found (info); eocd.zip64\-missing
(warn); eocd.zip64\-locator (error); comment.records (warn); size.impossible
(error); size.ratio (warn); type.symlink (warn, error when its target leaves
the tree); type.folder\-data (warn); type.encrypted (info); check.incomplete
(error: more entries than the check's memory bound holds records for, so the
rules across entries were not run); nested.compressed (info, with
.BR \-\-nested ).)roff"},
    {TOptionId::kSarif, "", "--sarif", "",
     "with --check: one SARIF 2.1.0 log for all the archives instead of the lines",
     R"roff(With
.BR \-\-check :
one SARIF 2.1.0 log for all the archives instead of the lines: one rule per
id, one result per finding at the archive and, for an entry, at its name and
index; an archive that cannot be read is a notification of the invocation.)roff"},
    {TOptionId::kFast, "", "--fast", "",
     "check the central directory and the end of the file only, not the local headers",
     R"roff(With
.BR \-\-check :
the central directory and the end of the file only, not the local headers.)roff"},
    {TOptionId::kMaxRatio, "", "--max-ratio", "N",
     "warn of an entry that declares more than N times its stored size (100)",
     R"roff(With
.BR \-\-check :
warn of an entry of 1 MiB or more that declares more than
.I n
times what it stores (100).)roff"},
    {TOptionId::kMaxTotal, "", "--max-total", "BYTES",
     "warn of an archive whose entries declare more in all (4294967296)",
     R"roff(With
.BR \-\-check :
warn of an archive whose entries declare more in all (4294967296).)roff"},
    {TOptionId::kFailOn, "", "--fail-on", "LEVEL",
     "with --check: the exit status is 1 when any archive has a finding of LEVEL or above: error "
     "(the default) or warn",
     R"roff(With
.BR \-\-check :
the exit status is 1 when any archive has a finding of
.I level
or above:
.B error
(the default) or
.BR warn .
Notes
.RB ( info )
never fail a run.)roff"},
    {TOptionId::kHelp, "-h", "--help", "", "this text", R"roff(The options.)roff"},
    {TOptionId::kVersion, "", "--version", "", "the version", R"roff(The version.)roff"},
}};

// Already broken into lines by hand, because UsageText copies it without wrapping. The synopsis is
// not made from the table, so a new option has to be added here as well. The empty line at the end
// sets the option list apart.
constexpr std::string_view kUsageHead =
    "Usage: fendrel-list [-l | --json | -0] [--raw] [--nested] [--code-page CP]\n"
    "                    [--files-from FILE [--null]] [--] ARCHIVE...\n"
    "       fendrel-list --check [--fast] [--json | --sarif] [--raw] [--nested] [--max-ratio N]\n"
    "                    [--max-total BYTES] [--fail-on LEVEL] [--code-page CP]\n"
    "                    [--files-from FILE [--null]] [--] ARCHIVE...\n"
    "       fendrel-list --help | --version\n"
    "\n"
    "Lists the entries of each ZIP archive as the Fendrel window does: one line per entry,\n"
    "the archive's path as given, a backslash and the entry's name, then \"Total: \" and the\n"
    "number of entries. Control characters in names and paths are shown as their pictures from\n"
    "Unicode's Control Pictures block (a line feed as U+240A), so that every entry is one line;\n"
    "C1 controls, line separators and bidirectional controls by their code (\"<U+202E>\"), and\n"
    "bytes that are not UTF-8 as U+FFFD.\n"
    "\n"
    "An ARCHIVE that starts with http:// or https:// is read from the web server by range\n"
    "requests, its tail and its central directory only (its path must end in .zip); a user\n"
    "name and password in it are sent to that server and shown nowhere.\n"
    "\n";

// Starts with a line break to leave an empty line after the last option, whose own line
// AppendWrapped has already ended.
constexpr std::string_view kUsageTail =
    "\n"
    "An archive that cannot be read is reported on standard error and the next one is\n"
    "listed; the exit status is 1 if any failed or the listing could not be written, 2 on\n"
    "wrong usage. With --check it is also 1 when any archive has an error finding.\n";

// The .PP ends the indented paragraph of the last .TP, so the sentence stands at the margin and
// does not read as part of --version.
constexpr std::string_view kManualTail = R"roff(.PP
Only one of
.BR \-l ", " \-\-json " and " \-0
may be given.
)roff";

// The column where an option's text starts, and the width it is wrapped to.
constexpr std::size_t kTextColumn = 15;
// Counted from the left edge, indentation included, so the words get 90 - 15 = 75 columns.
constexpr std::size_t kWidth = 90;

// Changes the first occurrence and no later one, so a text may name a placeholder once. A text
// without the token comes back unchanged, which lets callers run this over all the options without
// asking which of them hold it.
std::string Replaced(std::string_view text, std::string_view token, std::string_view by) {
  std::string out(text);
  const std::size_t at = out.find(token);
  if (at != std::string::npos) out.replace(at, token.size(), by);
  return out;
}

// Ids are joined by single spaces in the order FindingRules gives them, so that AppendWrapped can
// break the line between any two.
std::string FindingIds() {
  std::string ids;
  for (const TFindingRule* rule : FindingRules()) {
    if (!ids.empty()) ids += ' ';
    ids += rule->id;
  }
  return ids;
}

// The offered legacy pages in numeric order, as every list of them shows them.
std::vector<int> SortedCodePages() {
  // A copy is sorted, so the list that LegacyCodePages gives keeps its own order.
  std::vector<int> pages(LegacyCodePages().begin(), LegacyCodePages().end());
  std::sort(pages.begin(), pages.end());
  return pages;
}

// "-l, --long" or "--code-page CP", as --help shows the option.
std::string Label(const TOption& option) {
  std::string label(option.shortName);
  // The comma needs both spellings: "-0" and "--json" stand alone, without a stray separator.
  if (!option.shortName.empty() && !option.longName.empty()) label += ", ";
  label += option.longName;
  if (!option.argument.empty()) (label += ' ') += option.argument;
  return label;
}

// The help's words from the column on, wrapped; the first line goes after the label.
void AppendWrapped(std::string& out, std::string_view label, std::string_view text) {
  std::string line = "  ";
  line += label;
  // Pads to the text column when at least two spaces fit before it, and otherwise puts two spaces
  // and lets the text start further right. "  -l, --long" is 12 long, so 3 spaces follow; "
  // --code-page CP" is 16, past the column, so it gets 2. The test also keeps the unsigned
  // subtraction from wrapping round.
  line += line.size() + 2 <= kTextColumn ? std::string(kTextColumn - line.size(), ' ') : "  ";
  bool lineHasWords = false;
  // Takes one word a turn. The position moves past the space after the word, or to the end of the
  // text when no space is left, which ends the loop.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t space = text.find(' ', at);
    const std::string_view word =
        text.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
    at = space == std::string_view::npos ? text.size() : space + 1;
    // The 1 is the space that would go before the word, and a line of exactly 90 still fits. The
    // width is counted in bytes. Without lineHasWords, a word too long for any line would push out
    // lines holding nothing but indentation; with it, such a word stays whole and overruns the
    // width.
    if (lineHasWords && line.size() + 1 + word.size() > kWidth) {
      out += line;
      out += '\n';
      // Continuation lines start at the text column even when a long label made the first line's
      // text start later.
      line.assign(kTextColumn, ' ');
      lineHasWords = false;
    }
    if (lineHasWords) line += ' ';
    line += word;
    lineHasWords = true;
  }
  // The loop writes a line only when the next word overflows it, so the last one is still pending
  // here. With an empty text this writes the label alone.
  out += line;
  out += '\n';
}

// A name for roff: every "-" as "\-", so that it is a hyphen-minus and not a hyphen.
std::string Roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // "--code-page" becomes "\-\-code\-page". Other characters that roff treats specially pass
    // through as they are, which suffices for option names.
    if (c == '-') out += '\\';
    out += c;
  }
  return out;
}

// The .TP paragraph's tag line.
std::string ManualTag(const TOption& option) {
  std::string arg(option.argument);
  // The manual shows arguments in lower-case italics, "CP" as "cp". The range test covers ASCII
  // letters and does not depend on the locale.
  for (char& c : arg) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  // Gives .BR \-l ", " \-\-long, where the macro sets its arguments in turn in bold and roman.
  // This form has no place for an argument; the two options with both spellings, --long and
  // --help, take none.
  if (!option.shortName.empty() && !option.longName.empty())
    return ".BR " + Roff(option.shortName) + " \", \" " + Roff(option.longName);
  const std::string name = Roff(option.longName.empty() ? option.shortName : option.longName);
  // Gives .BI \-\-code\-page " cp". The macro joins its arguments without a space, so the one
  // between name and argument has to be inside the quotes.
  return arg.empty() ? ".B " + name : ".BI " + name + " \" " + arg + "\"";
}

}  // namespace

// The view points at the constant table, so it and pointers to its entries stay valid for the
// whole run.
std::span<const TOption> Options() {
  return kOptions;
}

// next must be below args.size() on entry, as args[next] is read unchecked. Spellings are compared
// whole: no abbreviations and no joined short options such as "-l0".
std::optional<TGivenOption> FindOption(std::span<const std::string> args, std::size_t& next) {
  const std::string& arg = args[next];
  for (const TOption& option : kOptions) {
    const bool shortName = !option.shortName.empty() && arg == option.shortName;
    const bool longName = !option.longName.empty() && arg == option.longName;
    // Just options that take an argument accept "=", so "--json=x" matches nothing. The length is
    // tested before the character after the name is read, and requiring "=" there keeps a longer
    // word that merely begins with the name from matching.
    const bool inlineValue = !option.longName.empty() && !option.argument.empty() &&
                             arg.size() > option.longName.size() &&
                             arg.starts_with(option.longName) && arg[option.longName.size()] == '=';
    if (!shortName && !longName && !inlineValue) continue;
    TGivenOption given{&option, std::nullopt};
    // Steps past the option first, so that next stands on the candidate for its value. The
    // argument there is taken whatever it looks like: "--files-from -" gives "-", and "--code-page
    // --json" gives "--json". With "--code-page=932" the value starts at index 12, after the "=".
    // "--code-page=" gives an empty string, which differs from the nullopt left when the arguments
    // run out.
    ++next;
    if (inlineValue)
      given.value = arg.substr(option.longName.size() + 1);
    else if (!option.argument.empty() && next < args.size())
      given.value = args[next++];
    return given;
  }
  // next has not moved, so the caller can still deal with the argument itself, as a path for
  // instance.
  return std::nullopt;
}

// The separator goes between numbers, not after the last. --help passes a space so that the list
// can wrap, the manual page a comma and a space.
std::string CodePageNumbers(std::string_view separator) {
  std::string numbers;
  for (const int codePage : SortedCodePages()) {
    if (!numbers.empty()) numbers += separator;
    numbers += std::to_string(codePage);
  }
  return numbers;
}

// An empty result covers both an option without an argument and one whose argument is free, such
// as FILE or N. The values for --fail-on are written out here, so they have to change together
// with its texts in the table.
std::vector<std::string> OptionValues(const TOption& option) {
  if (option.id == TOptionId::kFailOn) return {"error", "warn"};
  if (option.id != TOptionId::kCodePage) return {};
  std::vector<std::string> values{"auto", "utf-8"};
  for (const int page : SortedCodePages()) values.push_back(std::to_string(page));
  return values;
}

std::string ShortHelp(const TOption& option) {
  const std::string_view help = option.help;
  // Without any of the three marks the position is npos and the whole help is kept, as for --raw.
  // Both placeholders come after the first mark in their texts, so none shows up in the result
  // although nothing is replaced here.
  std::string text(help.substr(0, help.find_first_of(":;(")));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // A cut at "(" leaves the space before it, trimmed above: "also the archives named in FILE ".
  return text;
}

std::string UsageText() {
  std::string out(kUsageHead);
  for (const TOption& option : kOptions) {
    // An empty line parts the listing options from --check and those after it.
    if (option.id == TOptionId::kCheck) out += '\n';
    // Placeholders are filled before wrapping, so that the inserted numbers and ids are broken
    // into lines like the other words.
    std::string help = Replaced(option.help, "{code pages}", CodePageNumbers(" "));
    help = Replaced(help, "{finding ids}", FindingIds());
    AppendWrapped(out, Label(option), help);
  }
  out += kUsageTail;
  return out;
}

std::string ManualOptions() {
  // The last ", " becomes " and ": "437, 720, 737" would read "437, 720 and 737". A single page
  // has no separator and stays as it is.
  std::string pages = CodePageNumbers(", ");
  // "..., 949 and 950".
  if (const std::size_t last = pages.rfind(", "); last != std::string::npos)
    pages.replace(last, 2, " and ");
  std::string out = ".SH OPTIONS\n";
  for (const TOption& option : kOptions) {
    out += ".TP\n";
    // The tag has to be the line right after .TP, since roff takes that line as the paragraph's
    // label.
    out += ManualTag(option);
    out += '\n';
    // The code pages are the one placeholder filled here. The finding ids in the manual text of
    // --check are written out in the table, with their severities, so a new rule has to be added
    // there by hand.
    out += Replaced(option.manual, "{code pages}", pages);
    out += '\n';
  }
  // The line break after the last paragraph puts the tail's .PP at the start of a line, where roff
  // reads it as a macro.
  out += kManualTail;
  return out;
}

}  // namespace fendrel::cli
