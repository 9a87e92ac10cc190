// What the bug report says of this machine, asked of Windows itself.
#ifndef ORBELIN_EDITOR_SHELL_BUG_REPORT_WIN_H
#define ORBELIN_EDITOR_SHELL_BUG_REPORT_WIN_H

#include "editor/shell/bug_report.h"

namespace shell {

// The version comes from the system's own record (RtlGetVersion), not from
// the version calls that answer older programs with an older Windows.
MachineFacts ReadMachineFacts();

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_BUG_REPORT_WIN_H
