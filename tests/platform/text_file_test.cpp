/*
 * Checks both directions of text file handling: bytes decoded to UTF-8 text with LF line ends plus
 * the settings found, and text encoded to bytes with CR LF. The tables exercise the conversions in
 * memory; the later tests go through real files for the error messages, the replacement of old
 * content and the size limit. Loading and saving are not exact inverses, since encoding ends the
 * last line with a break even if the text had none.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/exceptions.h"
#include "platform/os_error.h"
#include "tests/support/temp_file.h"

namespace fendrel {
namespace {

using Enc = TTextEncoding;

TEST(TextFileTest, DecodesMarksLineEndsAndStopsAtNul) {
  struct Case {
    const char* what;
    // A std::string, because the UTF-16 and NUL rows hold zero bytes; those rows pass an explicit
    // length, as a plain literal would end at the first zero.
    std::string bytes;
    std::string text;
    Enc encoding;
    bool mark;
  };
  // CR LF counts as one break and a lone CR or LF as one each, so "b\r\rc" has an empty line
  // between b and c. The UTF-16 BE row joins the surrogates D83D DE00 into U+1F600, four bytes in
  // UTF-8.
  const Case cases[] = {
      {"LF", "a\nb\n", "a\nb\n", Enc::UTF8, false},
      {"CR", "a\rb", "a\nb", Enc::UTF8, false},
      {"CR LF and mixed", "a\r\nb\r\rc\n\r", "a\nb\n\nc\n\n", Enc::UTF8, false},
      {"UTF-8 mark", "\xEF\xBB\xBF\xC3\xA9\r\n", "\xC3\xA9\n", Enc::UTF8, true},
      {"UTF-16 LE",
       std::string("\xFF\xFE"
                   "a\0\xE9\0\r\0\n\0",
                   10),
       "a\xC3\xA9\n", Enc::UTF16LE, true},
      {"UTF-16 BE", std::string("\xFE\xFF\0a\xD8\x3D\xDE\x00", 8), "a\xF0\x9F\x98\x80",
       Enc::UTF16BE, true},
      {"NUL ends the text", std::string("ab\0cd", 5), "ab", Enc::UTF8, false},
      {"UTF-16 NUL", std::string("\xFF\xFEx\0\0\0y\0", 8), "x", Enc::UTF16LE, true},
      {"FF FE wins over a longer guess", std::string("\xFF\xFE\0\0", 4), "", Enc::UTF16LE, true},
      {"empty", "", "", Enc::UTF8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // FF FE 00 00 could also be a UTF-32 LE mark. Read as UTF-16 LE, the first unit after the mark
    // is a NUL, so the text is empty while the mark is still reported.
    const TLoadedText loaded = DecodeText(c.bytes);
    EXPECT_EQ(loaded.text, c.text);
    EXPECT_EQ(loaded.settings.encoding, c.encoding);
    EXPECT_EQ(loaded.settings.writeByteOrderMark, c.mark);
  }
}

TEST(TextFileTest, EncodesEveryLineWithCrLf) {
  struct Case {
    const char* what;
    std::string text;
    TTextSaveSettings settings;
    std::string bytes;
  };
  // A break ends a line instead of starting another: "a\n" is one line, "\n" is one empty line and
  // "" is none. Default settings give UTF-8 without a mark.
  const Case cases[] = {
      {"last line without break", "a\nb", {}, "a\r\nb\r\n"},
      {"last empty line is no line", "a\n", {}, "a\r\n"},
      {"empty view", "", {}, ""},
      {"one empty line", "\n", {}, "\r\n"},
      {"UTF-8 mark", "x", {Enc::UTF8, true}, "\xEF\xBB\xBFx\r\n"},
      {"mark alone", "", {Enc::UTF16LE, true}, "\xFF\xFE"},
      {"UTF-16 LE", "\xC3\xA9", {Enc::UTF16LE, true}, std::string("\xFF\xFE\xE9\0\r\0\n\0", 8)},
      {"UTF-16 BE without mark", "a", {Enc::UTF16BE, false}, std::string("\0a\0\r\0\n", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EncodeText(c.text, c.settings), c.bytes);
  }
}

TEST(TextFileTest, LoadAndSaveFailuresAndReplacement) {
  test::TempDir dir;
  const std::string missing = (dir.Path() / "missing.txt").string();
  try {
    LoadTextFile(missing);
    FAIL();
  } catch (const EFOpenError& e) {
    // Code 2 means "no such file" both as an errno value and as a Windows error.
    EXPECT_EQ(e.Message(), "Unable to open file \"" + missing + "\": " + os::SystemErrorMessage(2));
  }

  const std::string target = dir.Write("out.txt", "old contents");
  SaveTextFile(target, "new\nlines", {});
  EXPECT_EQ(test::ReadAll(target), "new\r\nlines\r\n");
  EXPECT_EQ(LoadTextFile(target).text, "new\nlines\n");

  const std::string inMissingFolder = (dir.Path() / "no" / "out.txt").string();
  try {
    SaveTextFile(inMissingFolder, "x", {});
    FAIL();
  } catch (const EFCreateError& e) {
    const std::string prefix = "Unable to create file \"" + inMissingFolder + "\": ";
    // Only the start is compared, because the system's text after it differs between platforms.
    EXPECT_EQ(e.Message().substr(0, prefix.size()), prefix);
    EXPECT_GT(e.Message().size(), prefix.size() + 5);  // the system's own text follows
  }
  // A target that cannot be replaced stays as it was, and no temporary file is left behind.
  std::filesystem::create_directory(dir.Path() / "folder.txt");
  EXPECT_THROW(SaveTextFile((dir.Path() / "folder.txt").string(), "x", {}), EFCreateError);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    (void)entry;
    ++files;
  }
  // The two entries are out.txt and folder.txt; both failed saves added nothing.
  EXPECT_EQ(files, 2);
}

// A file larger than memory (a sparse one here) is refused with its size, not a library's text.
TEST(TextFileTest, AFileLargerThanMemoryIsNamedWithItsSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer ends the process on a failed allocation instead of throwing";
#else
  test::TempDir dir;
  const std::string name = dir.Write("sparse.img", "");
  // 64 GiB, 68719476736 bytes, the number in the expected message. The shift is done in 64 bits
  // because the value does not fit in 32.
  constexpr std::int64_t kSize = std::int64_t{64} << 30;
  std::error_code error;
  // The overload with an error code lets a file system that cannot hold such a file lead to a skip
  // instead of an exception.
  std::filesystem::resize_file(name, kSize, error);
  if (error) GTEST_SKIP() << "no sparse file of 64 GiB here: " << error.message();
  // Where this file does not exist the read fails, and the test goes on as under an ordinary
  // policy.
  std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
  int policy = 0;
  if (overcommit >> policy && policy == 1)
    GTEST_SKIP() << "the system grants any allocation here: the file would really be read";
  try {
    LoadTextFile(name);
    FAIL() << "64 GiB were loaded";
  } catch (const EOutOfMemory& e) {
    EXPECT_EQ(e.Message(), "Out of memory: \"" + name +
                               "\" holds 68719476736 bytes, more than can be loaded as text");
  }
#endif
}

}  // namespace
}  // namespace fendrel
