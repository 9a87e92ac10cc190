/* The Internet library: whole-file loads over HTTP, and the base address of
 * the production played from a server.
 *
 * Only "http://" and "https://" addresses are ever fetched. On Windows the
 * loads go through WinINet; natively through a small blocking HTTP/1.1 client
 * that speaks "http://" only (enough for tests against a local server). A
 * load is whole or nothing: a failed request, a status other than 200 or a
 * cut answer gives {null, 0}.
 */
#ifndef ORBELIN_RUNTIME_INTERNET_INTERNET_H
#define ORBELIN_RUNTIME_INTERNET_INTERNET_H

#include <stdint.h>

#include "system/system.h"

#if defined(_WIN32)
#if defined(ORBELIN_INTERNET_BUILD)
#define PQNET_API __declspec(dllexport)
#else
#define PQNET_API __declspec(dllimport)
#endif
#else
#define PQNET_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The folder address ("http://host/site/", with its trailing "/") of the last
 * production loaded with NetworkFileLoad; "" while none was. The text lives
 * as long as the library and changes with the next production load. */
PQNET_API const char* NetworkGetBaseAddress(void);

/* Loads a whole file. name is an "http://" or "https://" address, or a name
 * relative to the base address ("\" read as "/"). When the file is a
 * production (it begins with "CMOS" or "LFRM"), its folder becomes the base
 * address. The data comes from AllocateMemory with one zero byte past its
 * length; the caller frees it with FreeMemory. {null, 0} on failure, and for
 * every other kind of name (local paths, other schemes). */
PQNET_API LoadedBuffer NetworkFileLoad(const char* name);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
