// Builds the system archive that the engine opens at every start:
//   make_system_archive <system.dat> <file>...
// Each file is stored under its own name without folder, in the order given,
// through the System library's container writer, so the engine reads it
// exactly as it reads any archive. The archive is written whole or not at
// all; a file that cannot be stored stops the build with its name.
#include <cstdio>
#include <string>

#include "system/system.h"

namespace {

// Ends the build with the message. An open writer is left unclosed, so
// nothing is written to the archive's path.
int Fail(const std::string& message) {
    std::fprintf(stderr, "make_system_archive: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_system_archive <system.dat> <file>...\n");
        return 2;
    }
    PqListWriter* writer = CreatePqListForm(argv[1], PQ_ID_LFRM);
    if (writer == nullptr) return Fail(std::string("cannot start ") + argv[1]);
    if (CreatePqForm(writer, PQ_ID_FORM) == 0) return Fail("cannot start the archive's form");
    for (int i = 2; i < argc; ++i) {
        char name[kPqMaxPath];
        if (SystemGetFileName(argv[i], name, kPqMaxPath) == 0)
            return Fail(std::string("bad name ") + argv[i]);
        // Stored as it is: the include file is small, and a plain entry can be
        // checked with any hex viewer.
        constexpr int32_t kStoredAsIs = 0;
        if (PqListPutFileFromFile(writer, PQ_ID_FILE, 0, 0, kStoredAsIs, name, argv[i]) == 0) {
            return Fail(std::string("cannot store ") + argv[i]);
        }
    }
    if (ClosePqListForm(writer) == 0) return Fail(std::string("cannot write ") + argv[1]);
    return 0;
}
