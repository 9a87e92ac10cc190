/* The Video library: the player window that shows the drawing layer, its
 * message pump, the keyboard and mouse state the window gathers, full
 * screen, the window's context menu and its status icon.
 *
 * One player window per process, driven from one thread: the thread that
 * calls VideoInit pumps its messages with VideoProcessMessage, and every
 * function here is called from that thread. The functions take the C calling
 * convention; 0 or a null pointer is failure unless a function says
 * otherwise.
 *
 * Back-ends: on Windows the player window is a real Win32 window; natively,
 * and on Windows when the environment variable ORBELIN_HEADLESS is "1" at
 * VideoInit, a headless back-end stands in for it. The headless window is
 * open from VideoInit until VideoRelease or a close posted with
 * VideoTestPostEvent; nothing is drawn, but every state below behaves as
 * with a real window.
 */
#ifndef ORBELIN_RUNTIME_VIDEO_VIDEO_H
#define ORBELIN_RUNTIME_VIDEO_VIDEO_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(ORBELIN_VIDEO_BUILD)
#define PQVID_API __declspec(dllexport)
#else
#define PQVID_API __declspec(dllimport)
#endif
#else
#define PQVID_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The player window and its pump ------------------------------------ */

/* Opens the player window, shown at once with a black client area of
 * 640 x 480 pixels, or filling the client area of the host window given with
 * VideoSetParent. 1 on success, also when the window is open already; 0 when
 * no window could be made (a host window that no longer exists, no
 * display). */
PQVID_API int32_t VideoInit(void);
/* Closes the window and forgets every state of this library: keys, typed
 * characters, mouse, context menu, status icon, host window, full screen and
 * the shown picture. Harmless when nothing is open. */
PQVID_API void VideoRelease(void);

/* Handles every message waiting for the calling thread's windows, then
 * returns 1 while the player window exists and 0 once it is gone (closed by
 * the user, destroyed with its host window, or never opened). mode 0 returns
 * at once; 1 and 2, the pumps of waiting script instructions, also give up
 * the processor for about a millisecond when no message was waiting, so a
 * waiting script does not spin. */
PQVID_API int32_t VideoProcessMessage(int32_t mode);
/* A word that is 1 while VideoProcessMessage(0) would return 1 at once
 * without looking at the window (its queue reported empty, no frame tick,
 * no key state set from outside since), else 0. Never null; it lives as
 * long as the library. A caller that pumps very often reads it and skips
 * the call while it is 1. */
PQVID_API const volatile int32_t* VideoPumpIdleWord(void);
/* A caller that skips pumps by a word of its own: from now on, whenever the
 * idle word is 0 after a change of the window's state, the library sets the
 * bits in *word (in one atomic step, keeping the word's other bits), so the
 * caller knows to pump again. The word must outlive the library's use; null
 * stops it. */
PQVID_API void VideoSetPumpWake(volatile int32_t* word, int32_t bits);

/* The host window the player window sits in, for a player that plays inside
 * another program's window. Takes effect at the next VideoInit: 1 when kept,
 * 0 when a player window is already open. Null makes the next window a
 * top-level one. */
PQVID_API int32_t VideoSetParent(void* parent);
/* The host window, or null for a top-level player window. */
PQVID_API void* VideoGetParent(void);
/* The player window (an HWND on Windows), or null when there is none or the
 * back-end is headless. */
PQVID_API void* VideoGetHandle(void);

/* 1 covers the monitor that holds the window with the window, 0 gives the
 * window back its size, place and frame. Returns 1 when the window is in the
 * asked mode afterwards; 0 when there is no window or it sits in a host
 * window (a hosted player never goes full screen). */
PQVID_API int32_t VideoSetFullScreen(int32_t fullScreen);

/* The frame tick: while one is set, the pumps of VideoProcessMessage call
 * it, after handling the messages, once per periodSeconds at most, with the
 * seconds since the previous call (the period for the first). The Manager
 * library sets it while it has frames to run; null stops it. A period below
 * 1 ms counts as 1 ms. The tick belongs to its setter, not to the window:
 * it stays set across VideoRelease. */
typedef void (*VideoFrameTick)(float secondsElapsed);
PQVID_API void VideoSetFrameTick(VideoFrameTick tick, float periodSeconds);

/* ---- The picture ------------------------------------------------------- */

/* The layout of the pixels VideoShowBuffer takes: 32 bits per pixel, red,
 * green and blue in the masks below, the top byte unused. The same on every
 * display: the window converts when it draws. */
typedef struct PixelFormat {
    int32_t bitsPerPixel;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
} PixelFormat;
/* Fills the record; 1, or 0 for a null record. */
PQVID_API int32_t VideoGetPixelFormat(PixelFormat* format);

/* Copies a picture of width x height pixels in the layout of
 * VideoGetPixelFormat (rows pitchBytes apart, top row first) into the video
 * buffer and draws it at once. The caller keeps its pixels. A top-level
 * window that is not full screen takes the picture's size as its client
 * size; otherwise the picture is scaled to fit the client area, keeping its
 * proportions, with black around it. 1 on success; 0 for a null pointer, a
 * side below 1 or above 8192, or a pitch below width x 4 bytes (the video
 * buffer is then left as it was). */
PQVID_API int32_t VideoShowBuffer(const void* pixels, int32_t width, int32_t height, int32_t pitchBytes);
/* Frees the video buffer; the window shows black until the next picture. */
PQVID_API void CloseVideoBuffer(void);

/* ---- Keyboard ---------------------------------------------------------- */

/* The keyboard state is a table of 256 numbers indexed by key number, which
 * scripts call the scan code: the keyboard's own set-1 code of a key (28
 * Enter, 57 Space, ...) with 128 added for the extended keys (200 cursor up,
 * 157 right Control, ...), except that Escape is 25 and P is 1, so that the
 * key state that ends a script in its own window is Escape's
 * (keyboard_state.h lists every key). A key's entry is 1 while it is held
 * and 0 once it is released; the entry at index 0 is the number of the last
 * key pressed. When the player window loses the keyboard focus the held
 * keys count as released. Scripts may also write the table. The test events
 * below take key numbers too. */

/* The number at scanCode; 0 for a code outside 0 ... 255. */
PQVID_API int32_t KeyboardGetScanCodeState(int32_t scanCode);
/* Stores value at scanCode; 1, or 0 (nothing stored) for a code outside
 * 0 ... 255. */
PQVID_API int32_t KeyboardSetScanCodeState(int32_t scanCode, int32_t value);
/* Sets the whole table, index 0 included, to 0. */
PQVID_API void KeyboardResetScanCodeBuffer(void);

/* The characters typed into the player window, oldest first: the next one
 * (1 ... 255), or 0 when none waits. At most 256 wait; later ones are
 * dropped until some are read. */
PQVID_API int32_t KeyboardGetInputChar(void);
PQVID_API void KeyboardResetInputCharBuffer(void);

/* Keyboard flags: a Shift, Control or Alt key held (from the table above),
 * and the lock keys as the system reported them with the last key. */
enum {
    kKeyboardShift = 0x01,
    kKeyboardControl = 0x02,
    kKeyboardAlt = 0x04,
    kKeyboardCapsLock = 0x10,
    kKeyboardNumLock = 0x20,
    kKeyboardScrollLock = 0x40
};
PQVID_API int32_t KeyboardGetFlags(void);

/* ---- Mouse ------------------------------------------------------------- */

/* The mouse in the player window, in pixels of the shown picture (of the
 * client area when no picture is shown) from its top left corner; over the
 * black border around a scaled picture the numbers lie outside the picture.
 * Both are 0 until the mouse first moves over the window. The other words
 * are 0. */
typedef struct VideoMouseRecord {
    int32_t reserved0;
    int32_t x;
    int32_t y;
    int32_t reserved[7];
} VideoMouseRecord;
#ifdef __cplusplus
static_assert(sizeof(VideoMouseRecord) == 40, "the mouse record is 40 bytes");
static_assert(offsetof(VideoMouseRecord, x) == 4 && offsetof(VideoMouseRecord, y) == 8,
              "callers read x and y as the second and third words");
#else
_Static_assert(sizeof(VideoMouseRecord) == 40, "the mouse record is 40 bytes");
_Static_assert(offsetof(VideoMouseRecord, x) == 4 && offsetof(VideoMouseRecord, y) == 8,
               "callers read x and y as the second and third words");
#endif
/* The library's record, updated as the pump handles mouse moves; callers
 * copy it. Never null. */
PQVID_API const VideoMouseRecord* GetMousePosition(void);

/* ---- Context menu and status icon -------------------------------------- */

/* Called with the state pointer its entry was added with, on the thread that
 * pumps, from inside VideoProcessMessage. */
typedef void (*VideoMenuCallback)(void* state);

enum { kVideoMenuEnabled = 1, kVideoMaxMenuEntries = 32, kVideoMaxMenuText = 255 };
/* Adds an entry to the player window's right-click menu, in order of
 * adding. flags: kVideoMenuEnabled, or 0 for an entry shown greyed. An entry
 * with the same text as an earlier one takes its place (a host that adds its
 * entries at every script load keeps one of each). 1 on success; 0 for a
 * null or empty text, a text longer than kVideoMaxMenuText, a null callback,
 * or a full menu. */
PQVID_API int32_t VideoAddContextMenu(const char* text, int32_t flags, VideoMenuCallback callback,
                                      void* state);
/* 1 keeps the menu from showing, 0 shows it again; the entries stay. */
PQVID_API void VideoSetContextMenuHide(int32_t hide);

/* Shows icon resource iconId of the running program as the player window's
 * icon. slot is 1, the window's one status icon; sizes holds 1 for the small
 * icon and 2 for the large one. 1 when shown (headless: when kept); 0 for a
 * bad argument or an icon the program does not have. */
PQVID_API int32_t SetStatusBarIcon(int32_t slot, int32_t iconId, int32_t sizes);

/* ---- Tests only -------------------------------------------------------- */

/* For tests of the library and of its callers, never for production code:
 * queues an input event as if the user made it; the next VideoProcessMessage
 * delivers it. On Windows the event is posted to the player window as its
 * window message. 1 when queued, 0 when there is no window or the kind is
 * unknown. */
enum {
    kVideoTestKeyDown = 1,    /* a: key number */
    kVideoTestKeyUp = 2,      /* a: key number */
    kVideoTestChar = 3,       /* a: character */
    kVideoTestMouseMove = 4,  /* a, b: x, y in the client area */
    kVideoTestMenuChoice = 5, /* a: index of the context-menu entry chosen */
    kVideoTestClose = 6       /* the user closes the window */
};
PQVID_API int32_t VideoTestPostEvent(int32_t kind, int32_t a, int32_t b);
/* The text of the context-menu entry at index, in menu order (at most
 * size - 1 characters and a NUL); 1 when there is such an entry, 0
 * otherwise. */
PQVID_API int32_t VideoTestGetContextMenuEntry(int32_t index, char* text, int32_t size);
/* 1 while VideoSetContextMenuHide keeps the menu from showing. */
PQVID_API int32_t VideoTestIsContextMenuHidden(void);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
