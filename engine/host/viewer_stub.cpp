// The answers of viewer_seam.h for a player without viewer windows.
#include "engine/host/viewer_seam.h"

namespace engine::host {

bool AskToUpdateViewer(const std::string&) {
    return false;
}

void SetUpViewerMenu(uint32_t) {}

}  // namespace engine::host
