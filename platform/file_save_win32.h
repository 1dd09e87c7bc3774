// The pieces of the Windows save that its files share.
#pragma once

#include <string>
#include <string_view>

namespace fendrel::save {

[[noreturn]] void RaiseCreateError(const std::string& name, unsigned long error);

// The content replaced where it stands: for a file with several names, a link, a file in a
// folder the process may not write into, or a device. A file on a disk keeps its old bytes in a
// backup until the new ones are on the medium, and gets them back on any failure.
void WriteInPlace(const std::string& name, const std::wstring& wide, std::string_view bytes);

}  // namespace fendrel::save
