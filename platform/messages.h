// The platform's messages, in one place: the streams', the file loader's and the save's (a web
// server's are net/'s). Each
// "%s" is filled with an argument by Format, never the other way round.
#pragma once

namespace fendrel {

// Any stream.
inline constexpr const char* kSReadError = "Stream read error";
inline constexpr const char* kSWriteError = "Stream write error";
// A file stream that cannot open its file: the name.
inline constexpr const char* kSFOpenError = "Unable to open file \"%s\"";
// The name and the system's text for the error.
inline constexpr const char* kSFOpenErrorEx = "Unable to open file \"%s\": %s";
inline constexpr const char* kSFCreateErrorEx = "Unable to create file \"%s\": %s";
// A write in place that failed and could not be undone: the backup that holds the old bytes.
inline constexpr const char* kSWriteErrorOldKeptEx =
    "Stream write error; the old content is kept in \"%s\"";
// A file larger than the memory that can be had: its name and size.
inline constexpr const char* kSOutOfMemoryFileEx =
    "Out of memory: \"%s\" holds %d bytes, more than can be loaded as text";
// An archive whose reading needed more memory than could be had: its name as shown.
inline constexpr const char* kSOutOfMemoryArchiveEx = "Out of memory while reading \"%s\"";

}  // namespace fendrel
