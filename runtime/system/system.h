/* The System library: memory, files, cache files, archives and the production
 * container, compression, configuration values, paths, libraries, timers,
 * random numbers, processor features, console output and big numbers.
 *
 * Every module of the suite (engine, player, plug-ins, editor) links this one
 * shared library, so memory allocated by one module may be freed by another.
 * The functions take the C calling convention; 0 or a null pointer is failure
 * unless a function says otherwise. Paths are 8-bit text; natively "\" is
 * accepted as a folder separator wherever a path is taken.
 */
#ifndef ORBELIN_RUNTIME_SYSTEM_SYSTEM_H
#define ORBELIN_RUNTIME_SYSTEM_SYSTEM_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(ORBELIN_SYSTEM_BUILD)
#define PQSYS_API __declspec(dllexport)
#else
#define PQSYS_API __declspec(dllimport)
#endif
#else
#define PQSYS_API __attribute__((visibility("default")))
#endif

#if defined(__MINGW32__)
/* The library formats with the C99 printf, not the one of msvcrt. */
#define PQSYS_PRINTF(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#elif defined(__GNUC__)
#define PQSYS_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define PQSYS_PRINTF(fmt, args)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Four letters read as a 32-bit little-endian number: the identifiers of
 * list forms, forms, blocks and entries ("LFRM" is 0x4D52464C). */
#define PQ_ID(a, b, c, d) \
    ((uint32_t)(uint8_t)(a) | ((uint32_t)(uint8_t)(b) << 8) | ((uint32_t)(uint8_t)(c) << 16) | ((uint32_t)(uint8_t)(d) << 24))
#define PQ_ID_LFRM PQ_ID('L', 'F', 'R', 'M')
#define PQ_ID_FORM PQ_ID('F', 'O', 'R', 'M')
#define PQ_ID_FILE PQ_ID('F', 'I', 'L', 'E')
#define PQ_ID_VER2 PQ_ID('V', 'E', 'R', '2')
#define PQ_ID_VER1 PQ_ID('V', 'E', 'R', '1')

enum { kPqMaxPath = 260 };

/* ---- Memory ------------------------------------------------------------ */

/* A zero-filled block of sizeBytes, or null when sizeBytes is negative or no
 * memory is left. Callers rely on the zero fill. */
PQSYS_API void* AllocateMemory(int32_t sizeBytes);
/* Releases a block of AllocateMemory (or of any function below that says its
 * result comes from it); null is ignored. */
PQSYS_API void FreeMemory(void* block);

/* A whole file or cache entry in memory: data comes from AllocateMemory and
 * holds one zero byte past length, so text can be read as a C string.
 * {null, 0} is failure. The caller frees data with FreeMemory. */
typedef struct LoadedBuffer {
    void* data;
    int32_t length;
} LoadedBuffer;

/* ---- Console ----------------------------------------------------------- */

/* Writes the text to standard output as it stands (no line end added) and
 * flushes, so a parent reading a pipe sees it at once. */
PQSYS_API void PrintString(const char* text);
/* sprintf: the caller sizes the buffer for what the format can produce.
 * Returns the number of characters written, or -1. */
PQSYS_API int32_t StringPrintf(char* buffer, const char* format, ...) PQSYS_PRINTF(2, 3);

/* ---- Files and folders ------------------------------------------------- */

PQSYS_API LoadedBuffer FileLoad(const char* path);
/* Writes the whole file or leaves the old one untouched: the data goes to a
 * sibling temporary file that then replaces the target. 1 on success. */
PQSYS_API int32_t FileSave(const char* path, const void* data, int32_t length);
PQSYS_API int32_t FileDelete(const char* path);
/* Creates the folder and any missing parents; 1 when it exists afterwards. */
PQSYS_API int32_t CreateNewDirectory(const char* folder);

/* The find record: the file name lies at byte 16. */
typedef struct FileFindRecord {
    void* search; /* the open search, owned by the library */
    uint32_t attributes; /* 0x10 for a folder */
    int32_t sizeBytes; /* INT32_MAX for a file of 2 GiB or more */
    char name[kPqMaxPath];
} FileFindRecord;
#ifdef __cplusplus
static_assert(offsetof(FileFindRecord, name) == 16, "hosts read the name at byte 16");
static_assert(sizeof(FileFindRecord) == 280, "the find record is 280 bytes");
#else
_Static_assert(offsetof(FileFindRecord, name) == 16, "hosts read the name at byte 16");
_Static_assert(sizeof(FileFindRecord) == 280, "the find record is 280 bytes");
#endif

/* Pattern: a folder and a file pattern with "*" and "?" (letters match
 * without case, as on Windows; "*.*" matches every name). 1 while a file is
 * found; the search is closed when FileFindNext returns 0, or by
 * FileFindClose, which may also be called after that. Natively the names
 * come in byte order of their spelling. */
PQSYS_API int32_t FileFindFirst(const char* pattern, int32_t reserved, FileFindRecord* record);
PQSYS_API int32_t FileFindNext(FileFindRecord* record);
PQSYS_API void FileFindClose(FileFindRecord* record);

/* ---- Paths ------------------------------------------------------------- */

/* Folders come back without a trailing separator unless a function says
 * otherwise. Functions that fill a buffer take its size, write at most
 * size - 1 characters and a NUL, and return the length, or 0 when the result
 * does not fit or cannot be had. The returned texts of the functions without
 * a buffer live as long as the library. */
PQSYS_API const char* GetApplicationDirectory(void); /* folder of the running program */
/* The viewer's system folder: the configuration value "InstallPath" + "\system"
 * when it is set, otherwise the application folder. */
PQSYS_API const char* SysGetSystemDirectory(void);
PQSYS_API const char* GetExePathName(void); /* full path of the running program */
PQSYS_API int32_t GetDirectory(char* buffer, int32_t size);
PQSYS_API int32_t SetDirectory(const char* folder); /* non-zero on success */
PQSYS_API int32_t SystemGetFullPathName(const char* path, char* buffer, int32_t size);
/* Splits at the last separator ("\", "/" or ":"): the folder with its
 * trailing separator, and the file name. Either buffer may be null (with
 * size 0) when that part is not wanted. Returns the length of the path, or 0
 * (both buffers untouched) when a wanted part does not fit. */
PQSYS_API int32_t SystemSplitFullPathName(const char* path, char* folder, int32_t folderSize, char* name,
                                          int32_t nameSize);
/* The folder part of a path, with its trailing separator ("" when none). */
PQSYS_API int32_t SystemGetPathName(const char* path, char* buffer, int32_t size);
PQSYS_API int32_t SystemGetFileName(const char* path, char* buffer, int32_t size);
/* The extension without the dot ("" when none). */
PQSYS_API int32_t SystemGetFileNameExtension(const char* path, char* buffer, int32_t size);
/* folder + separator (when the folder is not empty and does not end in
 * one) + name. The separator is "\" on Windows and "/" natively. */
PQSYS_API int32_t SystemAddFileNametoPathName(const char* folder, const char* name, char* buffer, int32_t size);

/* ---- Configuration values ---------------------------------------------- */

/* A section of 0 or "" is the viewer's own key ("Software\Orbelin\Orbelin
 * Viewer" under HKEY_CURRENT_USER on Windows, the section "Orbelin Viewer" of
 * the ini file natively); any other section names a key below it. Natively
 * the ini file is $ORBELIN_CONFIG, else ~/.config/orbelin/orbelin.ini. */
/* Copies the value (at most size - 1 characters and a NUL) and returns the
 * number of characters copied; returns 0 and leaves the buffer untouched
 * when the value is missing. */
PQSYS_API int32_t GetConfigurationString(const char* section, const char* key, char* buffer, int32_t size);
/* Stores length characters of value; 1 on success. Natively a section with
 * "]", a key with "=" or a leading "[", ";" or "#", names with blanks at
 * either end, and any text with a line break are refused (0), since the ini
 * file could not hold them. */
PQSYS_API int32_t SetConfigurationString(const char* section, const char* key, const char* value, int32_t length);
PQSYS_API int32_t GetConfigurationInt(const char* section, const char* key); /* 0 when missing */
PQSYS_API int32_t SetConfigurationInt(const char* section, const char* key, int32_t value);

/* ---- Libraries and processes ------------------------------------------- */

PQSYS_API void* SystemLoadLibrary(const char* path);
PQSYS_API void* SystemGetLibraryProcedure(void* library, const char* name);
PQSYS_API void SystemFreeLibrary(void* library);
/* Starts a program (or opens a document) with optional arguments and working
 * folder; 1 when it started. Natively only programs start: the arguments are
 * split at blanks (a double-quoted run stays one argument) and handed to the
 * program directly, never to a shell. */
PQSYS_API int32_t SystemShellExecute(const char* program, const char* arguments, const char* folder);
PQSYS_API void SystemExitApplication(int32_t code);

/* ---- Timers, time, random numbers, machine ----------------------------- */

PQSYS_API double TimerRead(void); /* seconds since the library was loaded */

/* The local time in the Windows system-time layout, then the time zone as
 * minutes east of UTC. */
typedef struct SystemTimeOfDay {
    int16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
    int16_t zoneMinutes;
} SystemTimeOfDay;
#ifdef __cplusplus
static_assert(sizeof(SystemTimeOfDay) == 18, "nine 16-bit words");
#else
_Static_assert(sizeof(SystemTimeOfDay) == 18, "nine 16-bit words");
#endif
PQSYS_API void SystemGetTimeofDay(SystemTimeOfDay* out);

/* A small generator for scripts, not for secrets. */
PQSYS_API void SystemInitRandom(int32_t seed);
PQSYS_API uint32_t SystemRandom(void); /* the same sequence for the same seed */

/* feature: 1 the 64-bit multimedia registers, 3 the extended multimedia set
 * (prefetch and streaming stores), 6 the streaming SIMD extensions.
 * Non-zero when present. */
PQSYS_API int32_t ProcessorGetFeatures(int32_t feature);
PQSYS_API const char* ProcessorGetName(void);
PQSYS_API const char* SystemGetOperatingSystemString(void);
/* Fills two words that identify this machine and user (a hash, never the
 * names themselves); returns the first. kind is 1. */
PQSYS_API int32_t SystemGetProductID(int32_t kind, int32_t* first, int32_t* second);

/* A float literal ("-12.5e3") read as the nearest single-precision value,
 * independent of the locale: leading blanks, an optional sign, digits, an
 * optional fraction and an optional exponent; reading stops at the first
 * character that does not fit. 0 for null or a text without a number. */
PQSYS_API float AsciitoFloat(const char* text);

/* ---- Big numbers ------------------------------------------------------- */

/* The routine table of GetBigNumber; see big_number.h for its records. */
typedef struct BigNumberRoutines BigNumberRoutines;
PQSYS_API const BigNumberRoutines* GetBigNumber(void);

/* ---- Compression ------------------------------------------------------- */

/* A compressed block: "CMOS", then at byte 11 the block's total size and at
 * byte 16 the uncompressed length, both 32-bit little-endian (see
 * container_format.md). From AllocateMemory; null on failure. */
PQSYS_API void* CompressBuffer(const void* data, int32_t length);
/* The data of a compressed block of blockLength readable bytes, from
 * AllocateMemory with one zero byte past the uncompressed length; null when
 * the block is not one or its words do not fit blockLength. */
PQSYS_API void* UnCompressBuffer(const void* block, int32_t blockLength);

/* ---- Archives: reading ------------------------------------------------- */

typedef struct PqArchive PqArchive; /* an open container file */
typedef struct PqList PqList;       /* its list form */

/* Opens a container file; while it is open its entries are found by stored
 * name through the cache files. Null when the file is not a container. */
PQSYS_API PqArchive* OpenPQDFile(const char* path);

/* A container held in memory. kind is 0; recordSize is sizeof(MemorySource). */
typedef struct MemorySource {
    int32_t kind;
    int32_t recordSize;
    const void* data;
    int32_t length;
} MemorySource;
/* With ownsData 1 the archive takes the data (from AllocateMemory) and frees
 * it when it is closed, also when opening fails; with 0 it keeps a copy. */
PQSYS_API PqArchive* OpenPQDFileEx(const MemorySource* source, int32_t ownsData);
PQSYS_API void ClosePQDFile(PqArchive* archive);

PQSYS_API PqList* PQDFileGetList(PqArchive* archive);
/* Entries in stored order; the name stays valid while the archive is open. */
PQSYS_API int32_t PQDFileGetEntryCount(PqArchive* archive);
PQSYS_API const char* PQDFileGetEntryName(PqArchive* archive, int32_t index);

/* Size of the block of the given form, or -1 when there is none. */
PQSYS_API int32_t PqListGetBlockSize(PqList* list, uint32_t formId, uint32_t blockId);
/* Copies at most size bytes of the block; returns the number copied, 0 when
 * there is no such block. */
PQSYS_API int32_t PqListGetBlock(PqList* list, uint32_t formId, uint32_t blockId, void* buffer, int32_t size);

/* ---- Archives: writing ------------------------------------------------- */

typedef struct PqListWriter PqListWriter;

/* Starts a container; nothing appears at path until ClosePqListForm. */
PQSYS_API PqListWriter* CreatePqListForm(const char* path, uint32_t listId);
PQSYS_API int32_t CreatePqForm(PqListWriter* list, uint32_t formId);
PQSYS_API int32_t PqListPutBlock(PqListWriter* list, uint32_t blockId, int32_t reserved, const void* data,
                                 int32_t size);
/* Stores the file at sourcePath under storedName with a storage mode 0 to 4
 * (see container_format.md); non-zero on success. The name (1 to 259
 * characters) is kept verbatim. 0, and nothing stored, for another mode or
 * name, or a source that cannot be read. */
PQSYS_API int32_t PqListPutFileFromFile(PqListWriter* list, uint32_t entryId, int32_t reserved1, int32_t reserved2,
                                        int32_t mode, const char* storedName, const char* sourcePath);
/* Writes the container (temporary file, then replace) and frees the writer;
 * 1 on success. On failure the target is left as it was. */
PQSYS_API int32_t ClosePqListForm(PqListWriter* list);

/* Joins a stored entry name to a folder for writing it out; 0 (and nothing
 * written to buffer) when the name is empty, absolute, has a drive or a ":",
 * names a folder, or climbs out of the folder with "..". "." and ".." inside
 * the name are resolved, and its separators become the platform's. */
PQSYS_API int32_t SystemJoinEntryPath(const char* folder, const char* storedName, char* buffer, int32_t size);

/* ---- Cache files ------------------------------------------------------- */

typedef struct CacheFile CacheFile;

/* A name resolves, in this order, to a local file (relative names from the
 * current folder), an entry of an open archive (the most recently opened
 * first), or a URL ("http://", "https://"; fetched into the cache on Windows,
 * refused natively). */
PQSYS_API CacheFile* CacheFileOpen(const char* name);
/* flags: kCacheOpenUnrecorded keeps the name out of the access list. */
enum { kCacheOpenUnrecorded = 16 };
PQSYS_API CacheFile* CacheFileOpenEx(const char* name, int32_t flags);
PQSYS_API int32_t CacheFileRead(CacheFile* file, void* buffer, int32_t count); /* bytes read, 0 at the end */
/* origin 0 start, 1 current, 2 end; the new position, or -1. */
PQSYS_API int32_t CacheFileSeek(CacheFile* file, int32_t offset, int32_t origin);
PQSYS_API int32_t CacheFileGetLength(CacheFile* file);
PQSYS_API void CacheFileClose(CacheFile* file);
PQSYS_API LoadedBuffer CacheFileLoad(const char* name);
PQSYS_API LoadedBuffer CacheFileLoadEx(const char* name, int32_t flags);

/* Options for the following opens: kCacheLocalOnly never fetches a URL;
 * kCacheRefresh fetches a URL again instead of using the cached copy. */
enum { kCacheLocalOnly = 1, kCacheRefresh = 2 };
PQSYS_API void CacheFileSetOption(int32_t options);

/* Every name read through the cache since the last release, in first-read
 * order, each once (compared without case, "\" and "/" alike), spelled as it
 * was first read. The record is the library's: each name stays until the
 * release, but the names array moves when a new name is recorded, so read
 * list->names afresh after a read. release frees the list and starts a new
 * record. */
typedef struct CacheAccessList {
    int32_t count;
    char** names;
    void (*release)(struct CacheAccessList* list);
} CacheAccessList;
PQSYS_API CacheAccessList* CacheFileGetAccess(void); /* null when nothing was read */

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
