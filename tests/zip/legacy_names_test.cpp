// Names without the UTF-8 flag, read in the legacy code page their writer used: chosen from
// the names of the archive together, the user's own code page settling near-ties.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "names/code_pages.h"
#include "platform/code_page.h"
#include "tests/support/archive_builder.h"
#include "tests/support/examine_file.h"
#include "tests/support/temp_file.h"
#include "text/code_page_facts.h"
#include "text/visible_text.h"
#include "zip/crc32.h"
#include "zip/unzipper.h"

namespace fendrel {
namespace {

using namespace fendrel::test;

struct TName {
  std::string stored;  // the bytes in the code page
  std::string meant;   // as UTF-8
};

struct TCodePageNames {
  int codePage;
  std::vector<TName> names;
};

// Real names in each candidate code page, made by Python's codecs.
const std::vector<TCodePageNames>& NamesByCodePage() {
  static const std::vector<TCodePageNames> table = {
#include "tests/zip/code_page_names.inc"
  };
  return table;
}

class LegacyNamesTest : public ::testing::Test {
 protected:
  // The names the reader gives an archive of these headers, for a user of that code page.
  std::vector<std::string> Read(const std::vector<CentralHeaderFields>& headers, int user,
                                int setting = 0, int* codePage = nullptr) {
    TUnZipper reader;
    reader.SetFileName(dir_.Write("names.zip", SimpleArchive(headers)));
    reader.SetUserCodePage(user);
    reader.SetCodePage(setting);
    Examine(reader);
    if (codePage) *codePage = reader.CodePage();
    std::vector<std::string> names, stored;
    for (int i = 0; i < reader.Entries().Count(); ++i) {
      names.emplace_back(reader.Entries()[i].ArchiveFileName());
      stored.emplace_back(reader.Entries()[i].StoredName());
    }
    // The reading that keeps no entries chooses and reads alike.
    TUnZipper each;
    each.SetFileName(reader.FileName());
    each.SetUserCodePage(user);
    each.SetCodePage(setting);
    TNamesSeen seen;
    EXPECT_TRUE(ExamineEach(each, seen));
    EXPECT_EQ(seen.names, names);
    EXPECT_EQ(seen.stored, stored);
    EXPECT_EQ(each.CodePage(), reader.CodePage());
    EXPECT_EQ(each.CodePageRival(), reader.CodePageRival());
    EXPECT_EQ(each.HasLegacyNames(), reader.HasLegacyNames());
    return names;
  }

  struct TNamesSeen : TEntryVisitor {
    bool Entry(int, const TFullZipFileEntry& entry) override {
      names.emplace_back(entry.ArchiveFileName());
      stored.emplace_back(entry.StoredName());
      return true;
    }
    std::vector<std::string> names, stored;
  };

  TempDir dir_;
};

// The system whose tools write names in a page: DOS (FAT) for the OEM pages, NTFS for
// Windows' ANSI pages, Unix for the charsets of Unix locales.
std::uint16_t VersionMadeByWriterOf(int codePage) {
  constexpr std::uint16_t kFat = 0, kNtfs = 11, kUnix = 3;
  const TPageFamily family = FactsOfCodePage(codePage)->family;
  const std::uint16_t host = family == TPageFamily::kAnsi   ? kNtfs
                             : family == TPageFamily::kUnix ? kUnix
                                                            : kFat;
  return static_cast<std::uint16_t>(host << 8 | 20);
}

TEST_F(LegacyNamesTest, EachCodePagesNamesReadRightWithNoHint) {
  for (const TCodePageNames& row : NamesByCodePage()) {
    SCOPED_TRACE(row.codePage);
    std::vector<CentralHeaderFields> headers;
    std::vector<std::string> meant;
    for (const TName& name : row.names) {
      headers.push_back(Named(name.stored));
      headers.back().versionMadeBy = VersionMadeByWriterOf(row.codePage);
      meant.push_back(name.meant);
    }
    int codePage = 0;
    EXPECT_EQ(Read(headers, 437, 0, &codePage), meant);
    EXPECT_TRUE(IsLegacyCodePage(codePage)) << codePage;
  }
}

// One short name with a few accented letters, alone in its archive with its writer's system,
// is read in its own page: real words of the hunspell dictionaries the letter pairs were
// counted in, whose accented bytes a double-byte page pairs with the next letter into an
// ideograph or two inside the word ("boží" in 852 is "bo均" in Big5), and two names of real
// archives, one listing the umlauts, one whose letter pairs fit no language.
TEST_F(LegacyNamesTest, AShortLatinNameIsReadInItsOwnPage) {
  const struct {
    int codePage;
    const char* stored;
    const char* meant;
  } cases[] = {
      {437, "catal\xa4n.txt", "catalñn.txt"},  // real archives'
      {437, "\x94\x81\x84\x99\x8e\xe1.txt", "öüäÖÄß.txt"},
      {437, "sn\x8ak.doc", "snèk.doc"},               // nl
      {437, "divisi\xa2n.txt", "división.txt"},       // es
      {437, "skibsl\x91ge.jpg", "skibslæge.jpg"},     // da
      {437, "\x8equator.jpg", "Äquator.jpg"},         // de
      {437, "succ\x82s.doc", "succés.doc"},           // nl
      {437, "su\xa1s.pdf", "suís.pdf"},               // ca
      {437, "vi\xa3vo.doc", "viúvo.doc"},             // pt
      {850, "skinnbl\x94\xd0.txt", "skinnblöð.txt"},  // is
      {850, "lac\x95nia.pdf", "lacònia.pdf"},         // ca
      {850, "su\xd0vestan.doc", "suðvestan.doc"},     // is
      {850,
       "\x81"
       "berlegen.txt",
       "überlegen.txt"},                              // de
      {850, "alm\x91gtig.txt", "almægtig.txt"},       // da
      {850, "formv\x84rld.pdf", "formvärld.pdf"},     // sv
      {850, "ch\xc6o.jpg", "chão.jpg"},               // pt
      {852, "anya\x94l.pdf", "anyaöl.pdf"},           // hu
      {852, "bo\xa7\xa1.pdf", "boží.pdf"},            // sk
      {852, "garni\xa7\xa1.jpg", "garniží.jpg"},      // sk
      {852, "nechrch\x96\xa3.pdf", "nechrchľú.pdf"},  // sk
      {852, "harminc\x94t.pdf", "harmincöt.pdf"},     // hu
      {852, "mar\xa7\xa1.jpg", "marží.jpg"},          // sk
      {852, "me\xe7trija.jpg", "meštrija.jpg"},       // hr
      {852,
       "p\x94"
       "ffed.doc",
       "pöffed.doc"},                                 // hu
      {852, "blast\x82za.jpg", "blastéza.jpg"},       // sk
      {852, "Irou\xe7kov\xa0.pdf", "Iroušková.pdf"},  // cs
      {852, "dict\x83ndu.pdf", "dictându.pdf"},       // ro
      {1250, "zrnit\xfd.jpg", "zrnitý.jpg"},          // cs
      {1250,
       "id\xfa"
       "ca.doc",
       "idúca.doc"},  // sk
      {1250,
       "R\xe9"
       "der.txt",
       "Réder.txt"},  // hu
      {1250,
       "nepopu\x9a"
       "en.pdf",
       "nepopušen.pdf"},                            // hr
      {1250, "r\xe3zbubuit.pdf", "răzbubuit.pdf"},  // ro
      {1252, "Leechl\xe2n.pdf", "Leechlân.pdf"},    // nl
      {1252, "import\xf8r.doc", "importør.doc"},    // da
      {1252, "Br\xfcsten.txt", "Brüsten.txt"},      // de
      {1252,
       "samr\xe5"
       "d.doc",
       "samråd.doc"},  // sv
      {1252,
       "emba\xed"
       "das.jpg",
       "embaídas.jpg"},                             // es
      {1252, "m\xfarh\xfa\xf0.pdf", "múrhúð.pdf"},  // is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meant);
    CentralHeaderFields header = Named(c.stored);
    header.versionMadeBy = VersionMadeByWriterOf(c.codePage);
    EXPECT_EQ(Read({header}, 437), std::vector<std::string>{c.meant});
  }
}

// One short name is read as the user's own system shows it, when the page can be a user's
// own (Windows gives no locale an ANSI page or a Unix charset as its OEM page); with no hint
// (437), most are still read right.
TEST_F(LegacyNamesTest, ASingleNameFollowsTheUsersCodePage) {
  int right = 0, all = 0;
  for (const TCodePageNames& row : NamesByCodePage()) {
    const TPageFamily family = FactsOfCodePage(row.codePage)->family;
    // Nor DOS's national pages, which a user chose at the DOS prompt and Windows never gives.
    const int national[] = {860, 861, 863, 865, 869};
    const bool usersOwn =
        family != TPageFamily::kAnsi && family != TPageFamily::kUnix &&
        std::find(std::begin(national), std::end(national), row.codePage) == std::end(national);
    for (const TName& name : row.names) {
      SCOPED_TRACE(name.meant);
      CentralHeaderFields header = Named(name.stored);
      header.versionMadeBy = VersionMadeByWriterOf(row.codePage);
      if (usersOwn) {
        EXPECT_EQ(Read({header}, row.codePage), std::vector<std::string>{name.meant});
      }
      right += Read({header}, 437) == std::vector<std::string>{name.meant};
      ++all;
    }
  }
  EXPECT_GE(right * 20, all * 19) << right << " of " << all << " read right with no hint";
}

TEST_F(LegacyNamesTest, TheRulesAroundTheChoice) {
  const std::string kanji = "\x95\x5c\x8e\xa6.txt";  // "表示.txt" in 932: 0x5C is a trail byte
  const std::string reportRu = "\x8e\xe2\xe7\xa5\xe2.doc";  // "Отчет.doc" in 866
  const std::string cafe = "caf\x82";                       // "café" in 437 and 850
  CentralHeaderFields withPath = Named(cafe);
  withPath.extra = UnicodePathBlock(1, Crc32OfString(cafe), "caf\xc3\xa9 (Unicode)");
  // WinZip's stand-in for what its code page cannot hold, beside the field with the name.
  CentralHeaderFields standIn = Named("A (ANSI 1252).txt");
  standIn.extra = UnicodePathBlock(1, Crc32OfString(standIn.name), "\xc3\x80 (ANSI 1252).txt");
  CentralHeaderFields wrongCrc = Named("plain.txt");
  wrongCrc.extra = UnicodePathBlock(1, 0, "other.txt");
  // Names whose fields all give their text under 1252 alone, beside one without a field whose
  // bytes 1252 and 850 read differently.
  auto withOwnPath = [](std::string stored, std::string text) {
    CentralHeaderFields h = Named(std::move(stored));
    h.extra = UnicodePathBlock(1, Crc32OfString(h.name), std::move(text));
    return h;
  };
  const std::vector<CentralHeaderFields> westernByFields = {
      withOwnPath("Gr\xf6\xdf"
                  "e.txt",
                  "Größe.txt"),
      withOwnPath("\x8cuvre.txt", "Œuvre.txt"), Named("caf\xe9.txt")};
  struct TCase {
    const char* name;
    std::vector<CentralHeaderFields> headers;
    int user;
    int setting;
    std::vector<std::string> read;
    int codePage;
  };
  const TCase cases[] = {
      {"a trail byte 0x5C is no folder", {Named(kanji)}, 932, 0, {"表示.txt"}, 932},
      {"a backslash character still is one",
       {Named("dir\\\x9a.txt"), Named("\x81"
                                      "ber.txt")},
       850,
       0,
       {"dir/Ü.txt", "über.txt"},
       850},
      {"flagged names stay UTF-8 beside names in a code page",
       {NamedUtf8("\xc3\x9c.txt"), Named(reportRu)},
       437,
       0,
       {"Ü.txt", "Отчет.doc"},
       866},
      {"UTF-8 without the flag stays as it is",
       {Named("\xc3\x9c"
              "ber.txt"),
        Named("\xd0\xbd\xd0\xbe\xd0\xb2\xd1\x8b\xd0\xb9.txt")},
       866,
       0,
       {"Über.txt", "новый.txt"},
       kCodePageUtf8},
      {"plain ASCII needs no code page", {Named("a\\b.txt")}, 932, 0, {"a/b.txt"}, kCodePageUtf8},
      {"a Unicode path field names an entry in a code page",
       {withPath, Named("na\x8bve.txt")},
       437,
       0,
       {"café (Unicode)", "naïve.txt"},
       437},
      {"a Unicode path field names a plain ASCII name too",
       {standIn, wrongCrc},
       437,
       0,
       {"À (ANSI 1252).txt", "plain.txt"},
       kCodePageUtf8},
      {"the fields tell the writer's page, for the names without one",
       westernByFields,
       437,
       0,
       {"Größe.txt", "Œuvre.txt", "café.txt"},
       1252},
      {"a code page chosen by the user", {Named(kanji)}, 437, 936, {"昞帵.txt"}, 936},
      {"UTF-8 chosen by the user: the bytes as today",
       {Named(kanji)},
       437,
       kCodePageUtf8,
       {"\x95/\x8e\xa6.txt"},
       kCodePageUtf8},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    int codePage = 0;
    EXPECT_EQ(Read(c.headers, c.user, c.setting, &codePage), c.read);
    EXPECT_EQ(codePage, c.codePage);
  }
}

TEST(CodePagesTest, TheUsersCodePageFromTheLocale) {
  const std::pair<const char*, int> cases[] = {
      {"ja_JP.UTF-8", 932}, {"zh_CN.UTF-8", 936}, {"zh_TW.UTF-8", 950},
      {"zh_HK", 950},       {"ko_KR.UTF-8", 949}, {"ru_RU.UTF-8", 866},
      {"uk_UA", 866},       {"el_GR.UTF-8", 737}, {"he_IL", 862},
      {"ar_EG.UTF-8", 720}, {"th_TH", 874},       {"tr_TR.UTF-8", 857},
      {"pl_PL.UTF-8", 852}, {"cs_CZ", 852},       {"de_DE.UTF-8", 850},
      {"fr_FR@euro", 850},  {"lt_LT.UTF-8", 775}, {"en_US.UTF-8", 437},
      {"C.UTF-8", 437},     {"POSIX", 437},       {"", 437},
  };
  for (const auto& [locale, codePage] : cases)
    EXPECT_EQ(os::OemCodePageOfLocale(locale), codePage) << locale;
}

// A page added to the table without the rest of what reading in it takes (a script, letters to
// score its readings by, names to test it on) fails here, not silently in users' listings.
TEST(CodePagesTest, EveryPageOfTheTableIsWholeAndTested) {
  for (const TCodePageFacts& page : CodePageFacts()) {
    EXPECT_NE(page.script, TScript::kNone) << page.number;
    EXPECT_FALSE(page.caption.empty()) << page.number;
    EXPECT_TRUE(!page.exemplarLocales.empty() || page.exemplarsFromPage) << page.number;
    EXPECT_TRUE(std::any_of(NamesByCodePage().begin(), NamesByCodePage().end(),
                            [&](const TCodePageNames& row) { return row.codePage == page.number; }))
        << page.number << " has no names in tests/zip/code_page_names.inc";
  }
}

// A single-byte page tells the listing which names show as they are, so that it need not look at
// each character again: every byte, alone and beside letters, must tell it as the look would.
TEST(CodePagesTest, ANameShownAsItIsIsOneTheListingWouldLeaveAlone) {
  std::string out;
  int told = 0;
  for (const int codePage : LegacyCodePages()) {
    const TCodePageTable* table = TCodePageTable::For(codePage);
    ASSERT_NE(table, nullptr) << codePage;
    for (int byte = 0; byte < 256; ++byte) {
      for (const std::string& name : {std::string(1, static_cast<char>(byte)),
                                      "ab" + std::string(1, static_cast<char>(byte)) + "cd"}) {
        out.assign(TCodePageTable::MostDecodedSize(name.size()), '\0');
        bool shownAsIs = true;
        out.resize(table->DecodeInto(out.data(), name, &shownAsIs));
        EXPECT_EQ(out, table->Decoded(name)) << codePage << " byte " << byte;
        if (shownAsIs) {
          EXPECT_EQ(VisibleText(out), out) << codePage << " byte " << byte;
          ++told;
        } else if (!FactsOfCodePage(codePage)->doubleByte) {
          EXPECT_NE(VisibleText(out), out) << codePage << " byte " << byte;
        }
      }
    }
  }
  EXPECT_GT(told, 5000);
}

// The tables come from the system: ICU's converters on Linux, MultiByteToWideChar on Windows.
// Both give these bytes the same characters.
TEST(CodePagesTest, EveryCandidateHasItsTable) {
  for (const int codePage : LegacyCodePages()) {
    const TCodePageTable* table = TCodePageTable::For(codePage);
    ASSERT_NE(table, nullptr) << codePage;
    EXPECT_EQ(table->Decoded("plain ASCII \\ ~ \x7f"), "plain ASCII \\ ~ \x7f") << codePage;
  }
  const struct {
    int codePage;
    const char* bytes;
    const char* text;
  } cases[] = {
      {437, "\x80\x9b\xb0\xe1", "Ç¢░ß"},
      {850, "\x9b\xd5", "øı"},
      {858, "\xd5", "€"},
      {866, "\x80\xa0\xe0", "Аар"},
      {737, "\x80\x98", "Αα"},
      {862, "\x80\x9a", "את"},
      {932, "\x82\xa0\xb1\x88\x9f", "あｱ亜"},
      {936, "\xb0\xa1\x80", "啊€"},
      {949, "\xb0\xa1", "가"},
      {950, "\xa4\x40", "一"},
      {1250, "\x8a\xb9\xe8", "Šąč"},
      {1251, "\xc0\xff\xa8", "АяЁ"},
      {1252, "\x80\x8c\xe9", "€Œé"},
      {1253, "\xc1\xe1", "Αα"},
      {1254, "\xd0\xdd\xfe", "Ğİş"},
      {1255, "\xe0\xfa", "את"},
      {1256, "\xc7\x90", "اگ"},
      {1257, "\xc0\xfe", "Ąž"},
      {1258, "\xd5\xf2", "\xc6\xa0\xcc\xa3"},  // Ơ and a combining dot below
      {20866, "\xc1\xe1\xb3", "аАЁ"},
      {21866, "\xa4\xb4\xad", "єЄґ"},
      {20932, "\xb0\xa1\xa4\xa2\x8e\xb1", "亜あｱ"},
      {865, "\x9b\x9d\xaf", "øØ¤"},
      {860, "\x84\x8e\x8c", "ãÃÔ"},
      {863, "\x84\x8e\x98", "ÂÀ¤"},
      {861, "\x8b\x8c\x8d", "ÐðÞ"},
      {869, "\xa4\xd6\xe9", "Ααο"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TCodePageTable::For(c.codePage)->Decoded(c.bytes), c.text) << c.codePage;
  // Where the two systems' tables differ (every other byte and pair of the 33 pages agrees):
  // what each decodes the bytes to, or nullptr where it does not decode them.
  const struct {
    int codePage;
    const char* bytes;
    const char* windows;
    const char* icu;
    const char* why;
  } differences[] = {
      {437, "\xe6", "\xc2\xb5", "\xce\xbc", "the micro sign, or the Greek mu"},
      {862, "\xe6", "\xc2\xb5", "\xce\xbc", "the micro sign, or the Greek mu"},
      {860, "\xe6", "\xc2\xb5", "\xce\xbc", "the micro sign, or the Greek mu"},
      {861, "\xe6", "\xc2\xb5", "\xce\xbc", "the micro sign, or the Greek mu"},
      {863, "\xe6", "\xc2\xb5", "\xce\xbc", "the micro sign, or the Greek mu"},
      {865, "\xe6", "\xc2\xb5", "\xce\xbc", "the micro sign, or the Greek mu"},
      {869, "\x88\xef", "\xc2\xb7\xce\x84", "\xce\x87\xc2\xb4",
       "the middle dot and the Greek tonos, or the Greek ano teleia and the acute accent"},
      {852, "\xaa", "¬", nullptr, "the not sign, or nothing"},
      {1253, "\xaa", nullptr, "ª", "nothing, or the feminine ordinal"},
      {1255, "\xca", "\xd6\xba", nullptr, "the Hebrew holam haser for vav, or nothing"},
      {21866, "\xae\xbe", "ўЎ", "╝╬", "Belarusian letters, or box drawing"},
      {20932, "\xa1\xbd\xa1\xf1\xa1\xf2\xa2\xcc", "―¢£¬", "—￠￡￢",
       "the horizontal bar and the plain signs, or the dash and the full-width ones"},
      {20932, "\x8e\xe0", nullptr, "¢", "nothing, or IBM's own cent sign"},
  };
  for (const auto& d : differences) {
#ifdef _WIN32
    const char* text = d.windows;
#else
    const char* text = d.icu;
#endif
    const TCodePageTable* table = TCodePageTable::For(d.codePage);
    EXPECT_EQ(table->Decodes(d.bytes), text != nullptr) << d.codePage << ": " << d.why;
    if (text) {
      EXPECT_EQ(table->Decoded(d.bytes), text) << d.codePage << ": " << d.why;
    }
  }
  // JIS X 0212 as Windows' table writes it, with a second byte below 0x80, is no EUC-JP.
  EXPECT_EQ(TCodePageTable::For(20932)->Decoded("\xb0\x40"), "\xef\xbf\xbd@");
  // Bytes a page does not define make the page unfit for the name.
  EXPECT_FALSE(TCodePageTable::For(874)->Decodes("\xdb"));
  EXPECT_EQ(TCodePageTable::For(874)->Decoded("a\xdb\xa1z"), "a\xef\xbf\xbd\xe0\xb8\x81z");
  EXPECT_FALSE(TCodePageTable::For(932)->Decodes("\x82"));  // a lead byte alone
}

// A comment without the UTF-8 flag beside names in a code page: written as UTF-8 by tools that
// never set the flag, or in the names' page.
TEST(CodePagesTest, ACommentIsReadAsWhatItIs) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"Gr\xc3\xbc\xc3\x9f"
       "e",
       "Grüße"},  // UTF-8 with sequences of two bytes
      {"Gr\x81\xe1"
       "e",
       "Grüße"},  // code page 437
      {"plain", "plain"},
      {"\xc3\xbc \x81", "├╝ ü"},  // not UTF-8 as a whole: the page throughout
  };
  for (const auto& c : cases) EXPECT_EQ(CommentIn(437, c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace fendrel
