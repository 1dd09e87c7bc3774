// The run-time error codes of the file check, and how the system's error codes map onto them.
#pragma once

#include <cstdint>
#include <string>

namespace fendrel {

// Windows error codes: 19-31 become 150-162; sharing violation (32), 145 and 183 become 5
// "Access denied"; disk full (112) 101; file name too long (206) 3; the rest pass on.
int RunTimeCodeFromWindowsError(std::uint32_t windowsError);
// POSIX errno values, mapped in the same spirit.
int RunTimeCodeFromErrno(int error);
// The message of a run-time code; "Unknown Run-Time error : %3.3d" for codes without one.
std::string RunTimeErrorMessage(int runTimeCode);

}  // namespace fendrel
