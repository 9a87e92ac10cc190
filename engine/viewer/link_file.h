// Link files (".pql"): a small text whose "URL=" line names the script a
// player should fetch and start, and the fetch itself, which reads the
// script into the local cache while a progress window shows how far it got.
#ifndef ORBELIN_ENGINE_VIEWER_LINK_FILE_H
#define ORBELIN_ENGINE_VIEWER_LINK_FILE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/abi/error_lines.h"
#include "engine/viewer/progress.h"

namespace viewer {

// The script started when a link file names nothing usable.
inline constexpr std::string_view kErrorScript = pq::kErrorScriptPath;
// Bytes of a link file that are read, and the size of RunPQL's result block.
inline constexpr int32_t kLinkReadBytes = 4096;
// Only a "URL=" that begins within this many bytes counts.
inline constexpr int32_t kLinkScanBytes = 1024;
// Bytes read from the cache per step while a script is fetched.
inline constexpr int32_t kFetchStepBytes = 8192;

// The script a link file's first bytes name: the text after the last
// "URL=" (without case) that begins within the first kLinkScanBytes, up to
// a line end or the end of head. Only web addresses are followed: a link
// without one, or one naming a local path or a network share, gives
// kErrorScript. The result holds at most kLinkReadBytes - 1 characters.
std::string LinkTarget(std::string_view head);

// Reads at most kLinkReadBytes of the link file at path through the cache
// and gives its target; kErrorScript when the file cannot be opened.
std::string ReadLinkFile(const char* path);

// Reads the named file through the cache, kFetchStepBytes at a time, so a
// remote file lands in the local cache; reports the percentage read before
// each step and 100 at the end, pumping the progress window's messages
// after each report. A read that returns the whole length at once ends the
// loop at once. False when the cache cannot open the name.
bool FetchIntoCache(const std::string& name, Progress& progress);

// RunPQL's work: the name of the script to start (the link file's target
// when flag is 0, the path itself otherwise), fetched into the cache.
std::string ResolveAndFetch(const char* path, int32_t flag, Progress& progress);

}  // namespace viewer

#endif
