// Sprigwell, the editor's launcher: makes sure a viewer of version "1.71"
// or later is installed (downloading and installing one when the user
// agrees), then starts the editor file beside it with the viewer's system
// folder on the search path.
#ifndef ORBELIN_BOOTSTRAP_SPRIGWELL_SPRIGWELL_FLOW_H
#define ORBELIN_BOOTSTRAP_SPRIGWELL_SPRIGWELL_FLOW_H

#include <optional>
#include <string>
#include <string_view>

#include "bootstrap/common/install_flow.h"

namespace bootstrap {

inline constexpr std::string_view kViewerKey = "Software\\Orbelin\\Orbelin Viewer";
inline constexpr Product kViewerPackage{"OrbelinViewer.exe", "OrbelinViewer"};
inline constexpr std::string_view kLeastViewerVersion = "1.71";

// The viewer's system folder (ending in "\") when an installed viewer is
// recent enough and holds the player there.
std::optional<std::string> SuitableViewer(base::SettingsStore& settings, base::FileSystem& files);

// The whole program; returns its exit code.
int RunSprigwell(InstallServices& services);

}  // namespace bootstrap

#endif
