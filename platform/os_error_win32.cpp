#include <windows.h>

#include "platform/os_error.h"
#include "platform/run_time_errors.h"
#include "text/utf.h"

namespace fendrel::os {

int LastError() {
  return static_cast<int>(GetLastError());
}

std::string SystemErrorMessage(int error) {
  wchar_t* text = nullptr;
  // WinHTTP's errors (12000 on) have their texts in its own module, once it is loaded.
  const HMODULE winhttp = GetModuleHandleW(L"winhttp.dll");
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
          (winhttp ? FORMAT_MESSAGE_FROM_HMODULE : 0),
      winhttp, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string units;
  if (length > 0 && text) units.assign(text, text + length);
  if (text) LocalFree(text);
  // The system's texts end with a line break and sometimes a full stop we would double.
  while (!units.empty() && (units.back() == u'\n' || units.back() == u'\r' || units.back() == u' '))
    units.pop_back();
  if (units.empty()) return "System error " + std::to_string(error);
  return Utf16ToUtf8(units);
}

int RunTimeCodeFromSystemError(int error) {
  return RunTimeCodeFromWindowsError(static_cast<std::uint32_t>(error));
}

}  // namespace fendrel::os
