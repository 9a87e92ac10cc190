// A stand-in for the editor's and the viewer's installation packages, for
// the bootstraps' end-to-end tests: it installs what the real package
// would, as far as the bootstraps look: the program file in its folder and
// the registry values that point at it. The test tells it where through its
// environment, which the bootstrap passes on:
//   ORBELIN_STUB_PRODUCT  "editor" or "viewer"
//   ORBELIN_STUB_TARGET   the folder to install into
//   ORBELIN_STUB_PAYLOAD  the file installed as the editor or the player
//   ORBELIN_STUB_LOG      a file its command line is appended to
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Variable(const char* name) {
    char value[2048] = {};
    const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

bool WriteSetting(const char* key, const char* name, const std::string& value) {
    HKEY handle = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const LONG result =
        ::RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>(value.size() + 1));
    ::RegCloseKey(handle);
    return result == ERROR_SUCCESS;
}

}  // namespace

int main() {
    const std::string product = Variable("ORBELIN_STUB_PRODUCT");
    const std::string target = Variable("ORBELIN_STUB_TARGET");
    const std::string payload = Variable("ORBELIN_STUB_PAYLOAD");
    if (FILE* log = std::fopen(Variable("ORBELIN_STUB_LOG").c_str(), "ab")) {
        std::fprintf(log, "installer: %s\n", ::GetCommandLineA());
        std::fclose(log);
    }
    if (target.empty() || payload.empty()) return 2;
    ::CreateDirectoryA(target.c_str(), nullptr);
    if (product == "editor") {
        if (!::CopyFileA(payload.c_str(), (target + "\\OrbelinEditor.exe").c_str(), FALSE)) return 3;
        return WriteSetting("Software\\Orbelin\\Orbelin Editor", "InstallPath", target) ? 0 : 4;
    }
    const std::string system = target + "\\system";
    ::CreateDirectoryA(system.c_str(), nullptr);
    if (!::CopyFileA(payload.c_str(), (system + "\\orbelin.exe").c_str(), FALSE)) return 3;
    return WriteSetting("Software\\Orbelin\\Orbelin Viewer", "InstallPath", target) &&
                   WriteSetting("Software\\Orbelin\\Orbelin Viewer", "Version", "1.71")
               ? 0
               : 4;
}
