// What Sprigmoor and Sprigwell share once they know a product is missing:
// the download dialog, the download of the package into a fresh private
// folder, the retry question, the check of the package's signature and
// signer, the run of the package and the wait for it. The programs' own
// flows (sprigmoor/, sprigwell/) decide before and after.
//
// Everything outside reaches the flow through interfaces: settings, files
// and the package's process through the base seams, the rest through the
// small ones below, so every path runs natively over fakes.
#ifndef ORBELIN_BOOTSTRAP_COMMON_INSTALL_FLOW_H
#define ORBELIN_BOOTSTRAP_COMMON_INSTALL_FLOW_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "base/process_runner.h"
#include "base/settings_store.h"
#include "base/status.h"
#include "bootstrap/common/download_module.h"

namespace bootstrap {

// The bootstraps' own settings: where packages come from and who must have
// signed them.
inline constexpr std::string_view kInstallerKey = "Software\\Orbelin\\Installer";
inline constexpr std::string_view kDownloadServerName = "DownloadServer";
inline constexpr std::string_view kPublisherName = "Publisher";
inline constexpr std::string_view kDefaultDownloadServer = "http://download.orbelin.net";
inline constexpr std::string_view kDefaultPublisher = "Orbelin Software";

// The message boxes the flows show.
enum class Box { kWarningYesNo, kErrorYesNo, kErrorRetryCancel, kError, kInformation };

// The program's download dialog and message boxes. PumpMessages (from
// DownloadView) returns false once the user has confirmed closing the dialog.
class InstallerUi : public DownloadView {
public:
    // True for Yes or Retry.
    virtual bool Ask(std::string_view text, std::string_view title, Box box) = 0;
    virtual void Tell(std::string_view text, std::string_view title, Box box) = 0;
    // Shows the dialog with its animation; the system's reason when it cannot.
    virtual base::Status OpenDialog() = 0;
    virtual void CloseDialog() = 0;
    // The "Automatic Installation" check box.
    virtual bool AutomaticInstall() = 0;
    // Keeps the dialog until the user closes it.
    virtual void WaitUntilClosed() = 0;
};

// The downloaded package on disk: a file made new in a folder made new
// under the temporary folder, written in pieces, then held so nobody can
// change it between the signature check and the start of the package.
class PackageFile {
public:
    virtual ~PackageFile() = default;
    // Makes a new private folder and the file fileName in it; the error
    // names the path.
    virtual base::Status Create(std::string_view fileName) = 0;
    // The file's full path (also after a failed Create: the path tried).
    virtual std::string Path() const = 0;
    virtual base::Status Append(std::span<const std::byte> bytes) = 0;
    // Flushes and closes the writing handle.
    virtual base::Status Finish() = 0;
    // Opens the file for reading only, denying writers, and accepts it only
    // when its signature is valid and its signer is publisher. The file
    // stays held until Release or Discard.
    virtual base::Status VerifyAndHold(std::string_view publisher) = 0;
    virtual void Release() = 0;
    // Closes what is open and removes the file and its folder.
    virtual void Discard() = 0;
};

// What the flows use of their own process beyond the seams.
class ProcessHost {
public:
    virtual ~ProcessHost() = default;
    // The whole command line this program was started with.
    virtual std::string CommandLine() = 0;
    // This program's folder, ending in "\".
    virtual std::string ProgramFolder() = 0;
    virtual std::optional<std::string> Environment(std::string_view name) = 0;
    virtual base::Status SetEnvironment(std::string_view name, std::string_view value) = 0;
    // Starts program with commandLine as it stands (its first item is the
    // program's name as the child sees it) in folder (empty: ours), without
    // waiting.
    virtual base::Status StartProgram(std::string_view program, std::string_view commandLine,
                                      std::string_view folder) = 0;
};

struct InstallServices {
    base::SettingsStore& settings;
    base::FileSystem& files;
    base::ProcessRunner& runner;
    ProcessHost& host;
    PackageFile& package;
    InstallerUi& ui;
    Downloads& downloads;
    Clock& clock;
};

// What differs between the two programs' downloads.
struct Product {
    std::string_view packageName;     // asked of the server: "OrbelinMarlinset.exe"
    std::string_view tempFilePrefix;  // "OrbelinEditor": the file is <prefix><ms>.exe
};

enum class InstallOutcome {
    kInstalled,    // the package ran to its end
    kFailed,       // an error box was shown
    kUserStopped,  // the user closed the dialog or cancelled after a failure
};

// The download dialog through to the end of the package. Removes the
// package file and closes the dialog and the downloads however it ends.
InstallOutcome DownloadAndInstall(InstallServices& services, const Product& product);

// The address the package is fetched from: the server setting (or its
// default) followed by the fixed path and query.
std::string PackageUrl(base::SettingsStore& settings, std::string_view packageName);
std::string ExpectedPublisher(base::SettingsStore& settings);

// The part of a command line after the program's name and one blank: a
// quoted name ends at the next quotation mark, another at the first blank.
std::string_view ArgumentsAfterProgram(std::string_view commandLine);

// A setting's text, empty when it is missing or unreadable.
std::string ReadText(base::SettingsStore& settings, std::string_view key, std::string_view name);

// folder joined with name by one "\".
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace bootstrap

#endif
