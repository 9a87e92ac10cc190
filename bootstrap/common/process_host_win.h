// The bootstraps' own process on Windows: its command line, folder and
// environment, and programs started with a command line given whole.
#ifndef ORBELIN_BOOTSTRAP_COMMON_PROCESS_HOST_WIN_H
#define ORBELIN_BOOTSTRAP_COMMON_PROCESS_HOST_WIN_H

#include "bootstrap/common/install_flow.h"

namespace bootstrap {

class WinProcessHost final : public ProcessHost {
public:
    std::string CommandLine() override;
    std::string ProgramFolder() override;
    std::optional<std::string> Environment(std::string_view name) override;
    base::Status SetEnvironment(std::string_view name, std::string_view value) override;
    base::Status StartProgram(std::string_view program, std::string_view commandLine,
                              std::string_view folder) override;
};

}  // namespace bootstrap

#endif
