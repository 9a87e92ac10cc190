// The hold elsewhere: the descriptor that wrote the script stays open (and
// is not inherited); the name was made new, so nothing another process put
// there is run.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "editor/templates/held_script.h"

namespace templates {
namespace {

// Takes the errno value as an argument, because cleanup calls made before the report may change
// errno. RunPart tries another name only for kAlreadyExists, so EEXIST has to stay distinct.
base::Status Failure(std::string_view path, std::string_view what, int error) {
    std::string message(path);
    message.append(": ").append(what).append(": ").append(std::strerror(error));
    return base::Status::Error(std::move(message),
                               error == EEXIST ? base::ErrorKind::kAlreadyExists : base::ErrorKind::kFailed);
}

class PosixHold : public HeldFile {
public:
    explicit PosixHold(int fd) : fd_(fd) {}
    ~PosixHold() override { ::close(fd_); }
    PosixHold(const PosixHold&) = delete;
    PosixHold& operator=(const PosixHold&) = delete;

private:
    int fd_;
};

class PosixScriptFiles : public ScriptFiles {
public:
    base::Result<std::unique_ptr<HeldFile>> CreateHeld(std::string_view path, std::string_view bytes) override {
        const std::string native(path);
        // With O_CREAT, O_EXCL makes an existing name fail with EEXIST, even when it is a symbolic
        // link.
        const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return Failure(path, "cannot create the file", errno);
        // The hold owns the descriptor from here on, so each later return either closes it or
        // hands it over.
        auto hold = std::make_unique<PosixHold>(fd);
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd, bytes.data(), bytes.size());
            // Interrupted before a byte was written: the same bytes are tried again.
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                // A result of 0 sets no errno, so EIO stands for it.
                const int error = written < 0 ? errno : EIO;
                hold.reset();
                ::unlink(native.c_str());
                return Failure(path, "cannot write the file", error);
            }
            // A write may be partial: 4 of 10 bytes written leaves 6 for the next round.
            bytes.remove_prefix(static_cast<size_t>(written));
        }
        return std::unique_ptr<HeldFile>(std::move(hold));
    }
};

}  // namespace

ScriptFiles& RealScriptFiles() {
    static PosixScriptFiles files;
    return files;
}

}  // namespace templates
