// The folder of languages natively: no library can be loaded here, so each
// language is the text file "<language>.txt" that its library is built from,
// read whole as the library's "res_lang" resource.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "ui/locale/locale.h"

namespace locale {
namespace {

constexpr std::string_view kExtension = ".txt";

// The name must be longer than the extension, so a file called just ".txt" does not become a
// language with an empty name.
bool HasExtension(std::string_view fileName) {
    return fileName.size() > kExtension.size() && base::AsciiEndsWithNoCase(fileName, kExtension);
}

// Holds the whole text in memory, so the file need not stay open while the library is in use.
class TextLibrary final : public LanguageLibrary {
public:
    explicit TextLibrary(std::string text) : text_(std::move(text)) {}
    std::string Text() const override { return text_; }

private:
    std::string text_;
};

class TextFolder final : public LanguageFolder {
public:
    explicit TextFolder(std::string folder) : folder_(std::move(folder)) {}

    std::vector<std::string> Names() const override {
        std::vector<std::string> names;
        DIR* dir = opendir(folder_.c_str());
        if (dir == nullptr) return names;
        // The name is a view into the entry, which the next readdir may overwrite, so it is copied
        // within the same pass.
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            // A directory named like "old.txt" passes the extension test, and IsFile then leaves
            // it out.
            if (HasExtension(name) && IsFile(std::string(name))) {
                // "Deutsch.txt" has 11 characters; without the 4 of the extension, "Deutsch"
                // remains.
                names.emplace_back(name.substr(0, name.size() - kExtension.size()));
            }
        }
        closedir(dir);
        return names;
    }

    bool Has(std::string_view language) const override { return IsFile(FileName(language)); }

    std::unique_ptr<LanguageLibrary> Open(std::string_view language) override {
        // Binary mode keeps the bytes as they are in the file, line breaks included.
        std::ifstream in(folder_ + FileName(language), std::ios::binary);
        if (!in) return nullptr;
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) return nullptr;
        return std::make_unique<TextLibrary>(std::move(text));
    }

private:
    static std::string FileName(std::string_view language) {
        std::string name(language);
        name += kExtension;
        return name;
    }

    bool IsFile(const std::string& fileName) const {
        // stat follows symbolic links, so a link to a regular file counts as a file, while a
        // missing name gives false.
        struct stat info {};
        return stat((folder_ + fileName).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    // File names are appended directly, so it must already end in a separator.
    std::string folder_;
};

// The folder part of the program's path with its separator; the current
// folder when the path has none.
std::string ProgramFolder() {
    std::string path(4096, '\0');
    // readlink adds no NUL and returns the length, or -1 on failure. A failure leaves the path
    // empty, which leads to the current folder below.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    path.resize(length > 0 ? static_cast<size_t>(length) : 0);
    const size_t slash = path.rfind('/');
    // For "/opt/app/run" the last slash is at 8, so the first 9 characters, "/opt/app/", are
    // returned.
    if (slash != std::string::npos) return path.substr(0, slash + 1);
    std::string current(4096, '\0');
    if (getcwd(current.data(), current.size()) == nullptr) return "./";
    // getcwd ends the path with a NUL inside the larger buffer, so the string is cut there.
    current.resize(current.find('\0'));
    return current + "/";
}

}  // namespace

std::unique_ptr<LanguageFolder> OpenLanguageFolder(std::string folder) {
    return std::make_unique<TextFolder>(std::move(folder));
}

std::unique_ptr<LanguageFolder> OpenProgramLanguageFolder() {
    return OpenLanguageFolder(ProgramFolder() + "locale/");
}

}  // namespace locale
