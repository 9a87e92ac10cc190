/*
 * Carries one package from its address to a finished installer run. DownloadAndInstall opens the
 * dialog, fixes the address and publisher, then repeats DownloadOnce until it succeeds, hits a
 * hard error or the user gives up; only a verified package reaches RunPackage. Pumping the
 * dialog's messages between steps is how the user's wish to stop is noticed. Cleanup hangs on one
 * guard object in DownloadAndInstall, so the helpers can return early without closing anything.
 */
#include "bootstrap/common/install_flow.h"

#include <array>
#include <vector>

#include "base/ascii.h"

namespace bootstrap {

namespace {

constexpr size_t kChunkBytes = 4096;
constexpr uint32_t kInstallerPollMs = 10;
constexpr std::string_view kPackagePath = "/packages/packages.php?pkg=";

// kError means a box has already been shown and the flow ends. kFailedDownload has shown no box
// yet and leads to the retry question.
enum class Attempt { kDownloaded, kFailedDownload, kError, kUserStopped };

// Closes the dialog, the downloads and the package file however the
// install ends; the package never outlives the run.
class InstallCleanup {
public:
    explicit InstallCleanup(InstallServices& services) : services_(services) {}
    InstallCleanup(const InstallCleanup&) = delete;
    InstallCleanup& operator=(const InstallCleanup&) = delete;
    // Also runs when the dialog never opened or no file was created, and after RunPackage has
    // already closed the downloads, so all three calls must tolerate having nothing left to do.
    ~InstallCleanup() {
        services_.package.Discard();
        services_.downloads.CloseDownloads();
        services_.ui.CloseDialog();
    }

private:
    InstallServices& services_;
};

// The clock is cut to 32 bits, so the number repeats after about 49.7 days; uniqueness rests on
// the new folder Create makes. With prefix OrbelinEditor and clock 1234 the name is
// OrbelinEditor1234.exe.
std::string TempFileName(const Product& product, Clock& clock) {
    return std::string(product.tempFilePrefix) + std::to_string(static_cast<uint32_t>(clock.NowMs())) +
           ".exe";
}

// Keeps the final separator; a path without one gives an empty string.
std::string FolderOf(std::string_view path) {
    const size_t last = path.find_last_of("\\/");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

void ShowError(InstallerUi& ui, std::string_view text) {
    ui.Tell(text, "ERROR", Box::kError);
}

// One try: a fresh package file, the download into it and the checks.
// failureText receives what the retry question shows.
Attempt DownloadOnce(InstallServices& s, const Product& product, const std::string& url,
                     const std::string& publisher, std::string& failureText) {
    base::Status created = s.package.Create(TempFileName(product, s.clock));
    // One silent second try, with the clock read again for the name.
    if (!created) created = s.package.Create(TempFileName(product, s.clock));
    if (!created) {
        ShowError(s.ui, "Error creating temporary file on disk \n " + s.package.Path());
        return Attempt::kError;
    }
    DownloadSlot* slot = s.downloads.StartDownload(url);
    if (slot == nullptr) {
        ShowError(s.ui, "Error can download the installation program");
        return Attempt::kError;
    }
    std::array<std::byte, kChunkBytes> chunk{};
    for (;;) {
        const size_t got = s.downloads.ReadDownload(slot, chunk);
        if (got != 0 && !s.package.Append(std::span(chunk.data(), got))) {
            ShowError(s.ui, "Error writing temporary file on disk");
            return Attempt::kError;
        }
        if (!s.ui.PumpMessages()) return Attempt::kUserStopped;
        // A read that does not fill the chunk ends the loop, whether the data ran out or the
        // download failed; ErrorFlag tells the two apart below. A body of 10026 bytes arrives as
        // 4096, 4096 and 1834; one of exactly 8192 needs a third read that returns 0.
        if (got < chunk.size()) break;
    }
    chunk.fill(std::byte{0});
    s.downloads.CloseDownload(slot);
    if (!s.package.Finish()) {
        ShowError(s.ui, "Error writing temporary file on disk");
        return Attempt::kError;
    }
    // Must come before the signature check, so that a broken download is reported with its own
    // reason and not as a bad signature.
    if (s.downloads.ErrorFlag()) {
        failureText = s.downloads.LastStatusText();
        return Attempt::kFailedDownload;
    }
    // The package runs only as the publisher signed it.
    if (const base::Status trusted = s.package.VerifyAndHold(publisher); !trusted) {
        failureText = trusted.Message();
        s.ui.ShowStatus(failureText);
        return Attempt::kFailedDownload;
    }
    return Attempt::kDownloaded;
}

InstallOutcome RunPackage(InstallServices& s) {
    base::StartArgs args;
    args.program = s.package.Path();
    if (s.ui.AutomaticInstall()) args.arguments.push_back("/VERYSILENT");
    args.currentFolder = FolderOf(args.program);
    s.ui.ShowStatus("Starting installation");
    // Last point at which closing the dialog still prevents the package from starting.
    if (!s.ui.PumpMessages()) return InstallOutcome::kUserStopped;
    s.downloads.CloseDownloads();
    auto child = s.runner.Start(args);
    s.package.Release();  // held until the package runs, so what ran is what was checked
    if (!child) {
        ShowError(s.ui, "Error cannot start full installation");
        return InstallOutcome::kFailed;
    }
    while ((*child)->ExitCode() == base::kStillActive) {
        if (!s.ui.PumpMessages()) return InstallOutcome::kUserStopped;
        s.clock.SleepMs(kInstallerPollMs);
    }
    // The exit code is not judged: kInstalled says only that the package ended. The caller has to
    // look for the installed product itself.
    return InstallOutcome::kInstalled;
}

}  // namespace

std::string ReadText(base::SettingsStore& settings, std::string_view key, std::string_view name) {
    base::Result<std::string> value = settings.ReadString(key, name);
    return value ? std::move(value).Value() : std::string();
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // An empty folder yields the bare name, a relative path, so callers that need a real folder
    // must reject an empty one first.
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    return path + std::string(name);
}

std::string PackageUrl(base::SettingsStore& settings, std::string_view packageName) {
    std::string server = ReadText(settings, kInstallerKey, kDownloadServerName);
    // A setting that is present but empty counts as missing. Slashes at its end are then trimmed,
    // because kPackagePath brings its own.
    if (server.empty()) server = kDefaultDownloadServer;
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server + std::string(kPackagePath) + std::string(packageName);
}

std::string ExpectedPublisher(base::SettingsStore& settings) {
    std::string publisher = ReadText(settings, kInstallerKey, kPublisherName);
    return publisher.empty() ? std::string(kDefaultPublisher) : publisher;
}

std::string_view ArgumentsAfterProgram(std::string_view commandLine) {
    size_t end = 0;
    if (!commandLine.empty() && commandLine.front() == '"') {
        end = commandLine.find('"', 1);
        end = end == std::string_view::npos ? commandLine.size() : end + 1;
    } else {
        // Without a blank, find gives npos and min turns it into the full length, so substr below
        // returns an empty view instead of throwing. The result points into commandLine and must
        // not outlive it.
        end = std::min(commandLine.find(' '), commandLine.size());
    }
    std::string_view rest = commandLine.substr(end);
    if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return rest;
}

InstallOutcome DownloadAndInstall(InstallServices& s, const Product& product) {
    // Declared before anything is opened, so that each return below passes through it.
    const InstallCleanup cleanup(s);
    if (const base::Status opened = s.ui.OpenDialog(); !opened) {
        s.ui.Tell(opened.Message(), "Error", Box::kInformation);
        return InstallOutcome::kFailed;
    }
    if (!s.ui.PumpMessages()) return InstallOutcome::kUserStopped;
    const std::string url = PackageUrl(s.settings, product.packageName);
    const std::string publisher = ExpectedPublisher(s.settings);
    for (;;) {
        std::string failureText;
        switch (DownloadOnce(s, product, url, publisher, failureText)) {
            case Attempt::kDownloaded:
                return RunPackage(s);
            case Attempt::kError:
                return InstallOutcome::kFailed;
            case Attempt::kUserStopped:
                return InstallOutcome::kUserStopped;
            case Attempt::kFailedDownload:
                // Leaves the switch only; the loop goes on to the retry question.
                break;
        }
        const std::string question =
            "      Installation error :  \n " + failureText + "\nWould you like to try again ";
        if (!s.ui.Ask(question, "ERROR", Box::kErrorRetryCancel)) {
            s.ui.WaitUntilClosed();
            return InstallOutcome::kUserStopped;
        }
        // Drops the failed file and its folder before the next try creates new ones.
        s.package.Discard();
    }
}

}  // namespace bootstrap
