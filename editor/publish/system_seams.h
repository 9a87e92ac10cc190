// The machine's side of generation: containers through the System library's
// list-form writer, the stand-alone program through the Tarnwick library
// loaded by its full path, and the key block from the system's
// cryptographic generator wrapped by the System library's key routines.
#ifndef ORBELIN_EDITOR_PUBLISH_SYSTEM_SEAMS_H
#define ORBELIN_EDITOR_PUBLISH_SYSTEM_SEAMS_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/status.h"
#include "editor/publish/production_generator.h"
#include "ui/model/ini_file.h"

namespace publish {

class SystemContainerMaker : public ContainerMaker {
public:
    std::unique_ptr<ContainerWriter> Create(const std::string& path) override;
};

// Loads the library for each program and frees it again, so the editor
// holds it only while a program is made.
class TarnwickProgramMaker : public ProgramMaker {
public:
    // libraryPath: the full path, never a name searched along the path.
    explicit TarnwickProgramMaker(std::string libraryPath) : libraryPath_(std::move(libraryPath)) {}
    base::Status MakeExe(const std::string& bundlePath, const std::string& programPath) override;

private:
    std::string libraryPath_;
};

// The public half of the key pair whose holder reads the key blocks.
struct ContentKey {
    std::vector<uint8_t> modulus;
    std::vector<uint8_t> publicExponent;
};

// The content key is a setting of the editor, never built in: section
// "Publish" of its settings file, the modulus under "ContentKeyModulus" and
// the public exponent under "ContentKeyExponent", both in hexadecimal.
inline constexpr std::string_view kContentKeySection = "Publish";
base::Result<ContentKey> ContentKeyFromSettings(const ui::IniFile& settings);

class WrappedKeyBlockMaker : public KeyBlockMaker {
public:
    explicit WrappedKeyBlockMaker(ContentKey key) : key_(std::move(key)) {}
    base::Result<std::string> MakeKeyBlock() override;

private:
    ContentKey key_;
};

// Fills bytes from the system's cryptographic generator; false when it fails.
bool FillSystemRandom(uint8_t* bytes, size_t count);

}  // namespace publish

#endif
