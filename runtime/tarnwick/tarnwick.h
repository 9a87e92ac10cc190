/* Tarnwick: turns a production bundle into a stand-alone program, the
 * viewer's player program with the bundle appended (appended_bundle.h). The
 * player is taken from the viewer's system folder. */
#ifndef ORBELIN_RUNTIME_TARNWICK_TARNWICK_H
#define ORBELIN_RUNTIME_TARNWICK_TARNWICK_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(ORBELIN_TARNWICK_BUILD)
#define TARNWICK_API __declspec(dllexport)
#else
#define TARNWICK_API __declspec(dllimport)
#endif
#else
#define TARNWICK_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Writes programPath whole (a temporary file beside it, then moved over it)
 * or leaves it as it was. 1 on success, 0 when the bundle or the player
 * cannot be read or the program cannot be written. */
TARNWICK_API int32_t MakeExe(const char* bundlePath, const char* programPath);

#ifdef __cplusplus
}
#endif

#endif
