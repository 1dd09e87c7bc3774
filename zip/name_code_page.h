// Which legacy code page an archive's names were written in, judged from the names alone:
// see Decisions in README.md.
#pragma once

#include <span>
#include <string_view>

namespace fendrel {

struct TCodePageChoice {
  int codePage = 0;
  // Another candidate whose reading of the names differs and is nearly as plausible; 0 when
  // there is none. For a reader elsewhere that is the same archive under other names.
  int rival = 0;
};

// Chooses the code page for names, the archive's names without the UTF-8 flag that are not
// plain ASCII (a sample of them is enough). A code page under which a name does not decode is
// out; of the rest, the one under which the names read most like words of its languages wins:
// letters of one script, the letters its languages use every day, no box drawing or symbols.
// userCodePage, the user's own OEM code page, breaks ties and near-ties.
TCodePageChoice ChooseCodePage(std::span<const std::string_view> names, int userCodePage);

}  // namespace fendrel
