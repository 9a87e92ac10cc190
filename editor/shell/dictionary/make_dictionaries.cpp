// Writes the editor's instruction dictionaries from the engine itself:
//   make_dictionaries <parameter names table> <output folder>
// The engine starts headless with the plug-ins of the "stdplugs" folder
// beside this program, so the files list exactly what an installation's
// engine and plug-ins register. Each file is written whole or not at all; a
// bad table line or a failed write stops the build with its reason.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/file_system.h"
#include "editor/shell/dictionary/dictionary_lines.h"
#include "editor/shell/dictionary/registry_forms.h"
#include "editor/shell/instruction_dictionary.h"
#include "engine/abi/engine_exports.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "make_dictionaries: %s\n", message.c_str());
    return 1;
}

void SetEnvironment(const char* name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_dictionaries <parameter names table> <output folder>\n");
        return 2;
    }
    base::FileSystem& files = base::RealFileSystem();
    base::Result<std::string> tableText = files.ReadAll(argv[1]);
    if (!tableText) return Fail(tableText.GetStatus().Message());
    base::Result<shell::dictionary::ParameterNames> table =
        shell::dictionary::ParseParameterNames(tableText.Value(), argv[1]);
    if (!table) return Fail(table.GetStatus().Message());

    std::string folder = argv[2];
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    // No player window, and natively a configuration file of the build's own
    // instead of the user's.
    SetEnvironment("ORBELIN_HEADLESS", "1");
#if !defined(_WIN32)
    SetEnvironment("ORBELIN_CONFIG", folder + "make_dictionaries.ini");
#endif
    EngineState* state = EXEInitPqnetEx(kPqInitQuiet);
    if (state == nullptr) return Fail("the engine did not start");
    const std::vector<shell::dictionary::RegisteredForm> forms = shell::dictionary::RegisteredForms(*state);
    EXEClosePqnet();
    if (forms.empty()) return Fail("the engine registered no instructions");

    const std::string members = folder + std::string(shell::kMemberDictionaryName);
    const std::string parameters = folder + std::string(shell::kParameterDictionaryName);
    if (base::Status s = base::SaveReplacing(files, members, MemberDictionaryText(forms, table.Value())); !s) {
        return Fail(s.Message());
    }
    if (base::Status s = base::SaveReplacing(files, parameters, ParameterDictionaryText(forms, table.Value())); !s) {
        return Fail(s.Message());
    }
    std::printf("make_dictionaries: %zu instruction forms\n", forms.size());
    return 0;
}
