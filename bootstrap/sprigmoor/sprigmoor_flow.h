// Sprigmoor, started by the viewer's "Edit With Orbelin Editor": starts the
// installed editor with Sprigmoor's own arguments, after downloading and
// installing it when the user agrees.
#ifndef ORBELIN_BOOTSTRAP_SPRIGMOOR_SPRIGMOOR_FLOW_H
#define ORBELIN_BOOTSTRAP_SPRIGMOOR_SPRIGMOOR_FLOW_H

#include <optional>
#include <string>
#include <string_view>

#include "bootstrap/common/install_flow.h"

namespace bootstrap {

inline constexpr std::string_view kEditorKey = "Software\\Orbelin\\Orbelin Editor";
inline constexpr Product kEditorPackage{"OrbelinMarlinset.exe", "OrbelinEditor"};

// The editor program under the "InstallPath" setting, when that is set and
// holds it.
std::optional<std::string> InstalledEditor(base::SettingsStore& settings, base::FileSystem& files);

// The whole program; returns its exit code: 0 after starting the editor or
// when the user declines or stops, 1 after an error.
int RunSprigmoor(InstallServices& services);

}  // namespace bootstrap

#endif
