// The Windows application manifest carries every element the program file needs.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

namespace {

TEST(ManifestTest, HasEveryElement) {
  std::ifstream in(std::string(FENDREL_SOURCE_DIR) + "/resources/fendrel.manifest");
  const std::string m((std::istreambuf_iterator<char>(in)), {});
  // A file that did not open also reads as an empty string, so this one check stops the test
  // before every pattern fails in turn.
  ASSERT_FALSE(m.empty());
  // Each pattern is searched for by itself, so the elements may come in any order, but attribute
  // order and spacing inside one must match; only `\s+` lets a line break in.
  const char* expected[] = {
      R"(<assemblyIdentity version="1\.0\.0\.0" processorArchitecture="\*" name="[^"]+" type="win32"/>)",
      R"(<description>ZIP file content listing</description>)",
      R"(type="win32" name="Microsoft\.Windows\.Common-Controls" version="6\.0\.0\.0"\s+processorArchitecture="\*" publicKeyToken="6595b64144ccf1df" language="\*")",
      R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)",
      R"(<supportedOS Id="\{e2011457-1546-43c5-a5fe-008deee3d3f0\}"/>)",  // Vista
      R"(<supportedOS Id="\{35138b9a-5d96-4fbd-8e2d-a2440225f93a\}"/>)",  // 7
      R"(<supportedOS Id="\{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38\}"/>)",  // 8
      R"(<supportedOS Id="\{1f676c76-80e1-4239-95bb-83d0f6d0da78\}"/>)",  // 8.1
      R"(<supportedOS Id="\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}"/>)",  // 10
      R"(<dpiAware [^>]*>True</dpiAware>)",
      R"(<longPathAware [^>]*>false</longPathAware>)",
  };
  for (const char* pattern : expected)
    EXPECT_TRUE(std::regex_search(m, std::regex(pattern))) << pattern;
}

TEST(IconTest, ProgramIconIsOne128PixelImageAt24Bits) {
  // Text mode on Windows would turn CR LF pairs into LF and shift the offsets read below.
  std::ifstream in(std::string(FENDREL_SOURCE_DIR) + "/resources/icons/fendrel.ico",
                   std::ios::binary);
  const std::string ico((std::istreambuf_iterator<char>(in)), {});
  // The 6-byte header and one 16-byte directory entry; every read below stays inside them.
  ASSERT_GE(ico.size(), 22u);
  // Little-endian: bytes 18 00 (hex) give 24. The casts keep bytes from 0x80 up from turning
  // negative where char is signed.
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned char>(ico[at]) | (static_cast<unsigned char>(ico[at + 1]) << 8);
  };
  EXPECT_EQ(u16(2), 1);  // an icon
  EXPECT_EQ(u16(4), 1);  // one image
  EXPECT_EQ(static_cast<unsigned char>(ico[6]), 128);
  EXPECT_EQ(static_cast<unsigned char>(ico[7]), 128);
  EXPECT_EQ(u16(12), 24);  // bits per pixel
}

}  // namespace
