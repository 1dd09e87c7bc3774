// What an archive hides, from its records alone and before anything is extracted: names that
// climb out or hide characters, names that collide, local headers that tell another story,
// entries that overlap or run past the directory, bytes nothing accounts for, end records
// that give another listing, impossible sizes, links out of the tree and encryption.
#pragma once

#include <string>

#include "check/findings.h"

namespace fendrel {

class TStream;

// Checks the archive whose stream the caller opened (a file, a web server's file, bytes in
// memory); name is the archive's name as its findings and messages show it. Raises what an
// examination of the archive raises; the findings up to then have been told.
TCheckSummary CheckArchive(TStream& stream, const std::string& name, const TCheckOptions& options,
                           TFindingSink& sink);

}  // namespace fendrel
