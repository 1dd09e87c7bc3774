#pragma once

#include <string>
#include <string_view>

namespace fendrel {

// The extension of a path, dot included: the text from the last "." to the end, when that dot
// comes after the last "/", "\" and ":", and is neither the first character nor right after a
// "/" or "\" (".zip" alone names a file without extension). Empty when there is none.
std::string ExtractFileExt(std::string_view path);

// The folder part of a path, up to its last separator ("/", and on Windows "\" too); the
// separator is kept only for a root ("/", "C:\"). Empty when the path names no folder.
std::string ExtractFileDir(std::string_view path);

// A new name, without a folder, for the file that a save of fileName writes before it takes
// fileName's place: ".NAME.fendrel-NNNNNNNN.tmp", so that a file left by a save that was killed
// says whose it is and the next save of the same file can find it. A name too long for that
// keeps only its first bytes (whole characters), so the result always fits.
std::string TemporaryNameFor(std::string_view fileName);
// Whether name has the form of a name that TemporaryNameFor(fileName) gives.
bool IsTemporaryNameFor(std::string_view name, std::string_view fileName);
// The name, without a folder, of a new backup of the file named fileName: the file's own name
// and ".fendrel-N.bak" where that fits in a name the system allows, so the user can tell what it
// holds if it is ever left behind; ".fendrel-N.bak" alone otherwise.
std::string BackupNameFor(std::string_view fileName);

// Whether the last part of path is one of the names Windows gives its devices in every folder
// (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$), in any case and with any
// extension: a file of that name cannot be made there. The reserved name when it is one.
std::string ReservedDeviceName(std::string_view path);

}  // namespace fendrel
