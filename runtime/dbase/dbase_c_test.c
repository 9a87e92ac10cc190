/* The public header compiles as C: the engine's hosts and tools may be
 * written in it. */
#include <stddef.h>

#include "dbase/dbase.h"

/* The number of records with a text in field 2, or -1 when the table does
 * not open. */
int32_t DbaseCCompatCount(const char* path);
int32_t DbaseCCompatCount(const char* path) {
    char text[260];
    int32_t found = 0;
    PqDBase* table = OpenDBase(path);
    if (table == NULL) return -1;
    while (GetCurrentEnregDBase(table) <= GetNbEnregDBase(table)) {
        if (GetFieldDBase(table, 2, text, (int32_t)sizeof text) > 0) ++found;
        NextEnregDBase(table);
    }
    FreeDBase(table);
    return found;
}
