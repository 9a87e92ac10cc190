// The temporary script the player runs: written as a new file and held open
// until the player has ended, so that no other process can change or remove
// it while the player reads it. On Windows the hold shares the file for
// reading only, which denies writing and deleting to everyone else; POSIX
// has no sharing modes, so there the creation alone is exclusive.
#ifndef ORBELIN_EDITOR_TEMPLATES_HELD_SCRIPT_H
#define ORBELIN_EDITOR_TEMPLATES_HELD_SCRIPT_H

#include <memory>
#include <string_view>

#include "base/file_system.h"
#include "base/status.h"

namespace templates {

// Ending the hold (destroying it) closes the file; it stays on the disk.
class HeldFile {
public:
    virtual ~HeldFile() = default;
};

class ScriptFiles {
public:
    virtual ~ScriptFiles() = default;
    // The file with bytes in it, held; ErrorKind::kAlreadyExists when a file
    // of that name is there. A failed write leaves no file behind.
    virtual base::Result<std::unique_ptr<HeldFile>> CreateHeld(std::string_view path, std::string_view bytes) = 0;
};

// The machine's files.
ScriptFiles& RealScriptFiles();

// Scripts written through a FileSystem, for tests on an in-memory disk: the
// hold is only recorded, so a test can see when it ended.
class FileSystemScriptFiles : public ScriptFiles {
public:
    explicit FileSystemScriptFiles(base::FileSystem& fs) : fs_(fs) {}
    base::Result<std::unique_ptr<HeldFile>> CreateHeld(std::string_view path, std::string_view bytes) override;
    int Holding() const { return holding_; }

private:
    base::FileSystem& fs_;
    int holding_ = 0;
};

}  // namespace templates

#endif
