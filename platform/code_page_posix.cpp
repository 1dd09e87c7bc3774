/*
 * Decodes one legacy character at a time through an ICU converter and finds the user's code page
 * from the locale variables. The constructor opens the converter by the name the code page table
 * gives, and Character starts it afresh on each call.
 */
#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <cstdlib>
#include <string>

#include "platform/code_page.h"
#include "text/code_page_facts.h"

namespace fendrel::os {
namespace {

std::string IcuName(int codePage) {
  const TCodePageFacts* page = FactsOfCodePage(codePage);
  // A page outside the table is tried under ICU's "ibm-" naming, so 437 would become "ibm-437".
  return page ? std::string(page->icuName) : "ibm-" + std::to_string(codePage);
}

}  // namespace

struct TCodePageConverter::Impl {
  // Null when ICU could not open the converter; Valid, Character and the destructor all test for
  // that.
  UConverter* converter = nullptr;
};

TCodePageConverter::TCodePageConverter(int codePage) : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->converter = ucnv_open(IcuName(codePage).c_str(), &status);
  if (U_FAILURE(status) && impl_->converter) {
    ucnv_close(impl_->converter);
    impl_->converter = nullptr;
  }
  if (!impl_->converter) return;
  status = U_ZERO_ERROR;
  // A byte the table does not define is an error, not a substitute character.
  ucnv_setToUCallBack(impl_->converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                      &status);
}

TCodePageConverter::~TCodePageConverter() {
  if (impl_->converter) ucnv_close(impl_->converter);
}

bool TCodePageConverter::Valid() const {
  return impl_->converter != nullptr;
}

char32_t TCodePageConverter::Character(std::string_view sequence) {
  if (!impl_->converter || sequence.empty()) return 0;
  // An earlier sequence that failed may have left the converter in the middle of a character.
  ucnv_resetToUnicode(impl_->converter);
  UChar out[4];
  UChar* target = out;
  const char* source = sequence.data();
  UErrorCode status = U_ZERO_ERROR;
  // The flush argument (true) makes a lone lead byte an error instead of a state held for the next
  // call. Output beyond four units also fails.
  ucnv_toUnicode(impl_->converter, &target, out + 4, &source, sequence.data() + sequence.size(),
                 nullptr, true, &status);
  const auto units = static_cast<int>(target - out);
  if (U_FAILURE(status) || source != sequence.data() + sequence.size()) return 0;
  // Two units count only as a surrogate pair; two separate characters fall through to 0.
  if (units == 1 && !U16_IS_SURROGATE(out[0])) return out[0];
  if (units == 2 && U16_IS_LEAD(out[0]) && U16_IS_TRAIL(out[1]))
    return U16_GET_SUPPLEMENTARY(out[0], out[1]);
  return 0;
}

int UserOemCodePage() {
  // The first variable that is set and not empty decides, in the order POSIX gives them; later
  // ones are not consulted even if its locale is unlisted.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return OemCodePageOfLocale(value);
  }
  return 437;
}

}  // namespace fendrel::os
