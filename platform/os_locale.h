#pragma once

namespace fendrel::os {

// Makes UTF-8 the process's code page for byte strings and for file names passed to the
// runtime library.
void UseUtf8ForStringsAndFileNames();

}  // namespace fendrel::os
