// What a console program needs of the system: its arguments as UTF-8 and standard output that
// writes bytes as they are.
#pragma once

#include <string>
#include <vector>

namespace fendrel::os {

std::vector<std::string> Utf8Arguments(int argc, char** argv);
// Standard input's bytes, appended to into, up to most of them: false when it holds more (into
// then holds most and a byte), or when it cannot be read.
bool ReadStandardInput(std::string& into, std::size_t most);
// One read of standard input's bytes, at most count: 0 at its end, or when it cannot be read
// (*failed then says so).
std::size_t ReadStandardInputOnce(void* buffer, std::size_t count, bool* failed);

// Line ends go out as written, "\n", on every system, and standard input's bytes come in as
// they are (a list of archives ended by NULs).
void SetStandardStreamsBinary();

}  // namespace fendrel::os
