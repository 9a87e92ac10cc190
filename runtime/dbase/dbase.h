/* The Dbase library: read-only access to dBase III tables (version byte 3, or
 * 0x83 with a memo file, whose memo fields read as their own bytes). The
 * engine looks up its error texts this way.
 *
 * A table is read whole when it is opened and checked against its own
 * lengths, so a truncated or damaged file is refused at the open and never
 * read past its end. An open table has a current record, the first one after
 * the open; records and fields count from 1. The functions take the C calling
 * convention; a null table is accepted everywhere and reads as empty.
 */
#ifndef ORBELIN_RUNTIME_DBASE_DBASE_H
#define ORBELIN_RUNTIME_DBASE_DBASE_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(ORBELIN_DBASE_BUILD)
#define PQDB_API __declspec(dllexport)
#else
#define PQDB_API __declspec(dllimport)
#endif
#else
#define PQDB_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PqDBase PqDBase; /* an open table */

/* The table at path (natively "\" is accepted as a folder separator), or null
 * when the file cannot be read or is not a sound dBase III table. */
PQDB_API PqDBase* OpenDBase(const char* path);

/* The number of records; 0 for a null table. */
PQDB_API int32_t GetNbEnregDBase(const PqDBase* table);

/* The current record, from 1; the record count + 1 once NextEnregDBase has
 * stepped past the last record (also for a table without records); 0 for a
 * null table. */
PQDB_API int32_t GetCurrentEnregDBase(const PqDBase* table);

/* Steps to the next record: 1 when the table has one, 0 when the current
 * record is now (or was already) past the last. */
PQDB_API int32_t NextEnregDBase(PqDBase* table);

/* Copies the text of field 1, 2, ... of the current record into buffer, a
 * block of size bytes: the field's bytes up to the first zero byte, without
 * trailing blanks (leading blanks stay), cut to size - 1 characters, and a
 * NUL. Past the last record the text is "". Returns the number of characters
 * copied, or -1 when the table is null or has no such field (buffer then
 * holds "") or the buffer is null or size is not positive (buffer untouched). */
PQDB_API int32_t GetFieldDBase(const PqDBase* table, int32_t field, char* buffer, int32_t size);

/* Closes the table; null is ignored. */
PQDB_API void FreeDBase(PqDBase* table);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
