/*
 * Creates scripts through a FileSystem and counts the live holds: a RecordedHold refers to its
 * maker's holding_, so the maker must outlive it.
 */
#include "editor/templates/held_script.h"

namespace templates {
namespace {

class RecordedHold : public HeldFile {
public:
    explicit RecordedHold(int& holding) : holding_(holding) { ++holding_; }
    ~RecordedHold() override { --holding_; }
    RecordedHold(const RecordedHold&) = delete;
    RecordedHold& operator=(const RecordedHold&) = delete;

private:
    int& holding_;
};

}  // namespace

base::Result<std::unique_ptr<HeldFile>> FileSystemScriptFiles::CreateHeld(std::string_view path,
                                                                          std::string_view bytes) {
    if (base::Status written = fs_.WriteAll(path, bytes, base::WriteMode::kCreateNew); !written) {
        // On kAlreadyExists the file belongs to someone else and stays; after other failures a
        // partly written one is removed.
        if (written.Kind() != base::ErrorKind::kAlreadyExists) (void)fs_.Remove(path);
        return written;
    }
    return std::unique_ptr<HeldFile>(std::make_unique<RecordedHold>(holding_));
}

}  // namespace templates
