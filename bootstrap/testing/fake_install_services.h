// The outside world of the install flows, in memory: settings, files, the
// network, the package file, the dialog and the processes started, with a
// log of what happened in order so tests can see that a package is checked
// before it runs and is gone afterwards.
#ifndef ORBELIN_BOOTSTRAP_TESTING_FAKE_INSTALL_SERVICES_H
#define ORBELIN_BOOTSTRAP_TESTING_FAKE_INSTALL_SERVICES_H

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/testing/fake_process_runner.h"
#include "base/testing/memory_file_system.h"
#include "base/testing/memory_settings_store.h"
#include "bootstrap/common/install_flow.h"
#include "bootstrap/testing/fake_clock.h"
#include "bootstrap/testing/fake_transport.h"

namespace bootstrap::testing {

using EventLog = std::vector<std::string>;

class FakeUi final : public InstallerUi {
public:
    explicit FakeUi(EventLog& log) : log_(log) {}

    std::deque<bool> answers;  // to the questions in turn; none left: No
    bool automatic = true;     // the check box
    std::string dialogError;   // OpenDialog fails with it when set
    int pumpsBeforeQuit = -1;  // the user closes the dialog after this many pumps
    std::vector<std::string> questions, boxes;

    void ShowStatus(std::string_view text) override {
        const std::lock_guard lock(mutex_);
        statuses_.emplace_back(text);
    }
    void SetProgress(int) override {}
    bool PumpMessages() override {
        if (pumpsBeforeQuit == 0) return false;
        if (pumpsBeforeQuit > 0) --pumpsBeforeQuit;
        return true;
    }
    bool Ask(std::string_view text, std::string_view title, Box) override {
        questions.push_back(std::string(title) + ": " + std::string(text));
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty()) answers.pop_front();
        log_.push_back(yes ? "ask: yes" : "ask: no");
        return yes;
    }
    void Tell(std::string_view text, std::string_view title, Box) override {
        boxes.push_back(std::string(title) + ": " + std::string(text));
        log_.push_back("box");
    }
    base::Status OpenDialog() override {
        if (!dialogError.empty()) return base::Status::Error(dialogError);
        log_.push_back("dialog");
        return {};
    }
    void CloseDialog() override { log_.push_back("close dialog"); }
    bool AutomaticInstall() override { return automatic; }
    void WaitUntilClosed() override { log_.push_back("wait for close"); }
    std::vector<std::string> Statuses() {
        const std::lock_guard lock(mutex_);
        return statuses_;
    }

private:
    EventLog& log_;
    std::mutex mutex_;
    std::vector<std::string> statuses_;
};

// Accepts a package whose bytes begin with "signed by <publisher>".
class FakePackageFile final : public PackageFile {
public:
    explicit FakePackageFile(EventLog& log) : log_(log) {}

    int createFailures = 0;  // this many Creates fail first
    bool failAppend = false;
    std::vector<std::string> finished;  // the bytes of each finished file

    base::Status Create(std::string_view fileName) override {
        path_ = "C:\\Temp\\Orbelin" + std::to_string(++folders_) + "\\" + std::string(fileName);
        if (createFailures > 0) {
            --createFailures;
            return base::Status::Error(path_ + ": cannot create the file");
        }
        open_ = true;
        bytes_.clear();
        log_.push_back("create");
        return {};
    }
    std::string Path() const override { return path_; }
    base::Status Append(std::span<const std::byte> bytes) override {
        if (failAppend) return base::Status::Error(path_ + ": disk full");
        bytes_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return {};
    }
    base::Status Finish() override {
        finished.push_back(bytes_);
        return {};
    }
    base::Status VerifyAndHold(std::string_view publisher) override {
        const std::string wanted = "signed by " + std::string(publisher);
        if (bytes_.compare(0, wanted.size(), wanted) != 0) {
            log_.push_back("refused");
            return base::Status::Error("The installation program is not signed by " + std::string(publisher));
        }
        held_ = true;
        log_.push_back("verified");
        return {};
    }
    void Release() override {
        if (held_) log_.push_back("release");
        held_ = false;
    }
    void Discard() override {
        if (open_) log_.push_back("discard");
        open_ = held_ = false;
    }
    bool Exists() const { return open_; }

private:
    EventLog& log_;
    std::string path_;
    std::string bytes_;
    int folders_ = 0;
    bool open_ = false;
    bool held_ = false;
};

struct StartedProgram {
    std::string program, commandLine, folder, path;
};

class FakeHost final : public ProcessHost {
public:
    explicit FakeHost(EventLog& log) : log_(log) {}

    std::string commandLine;
    std::string programFolder = "C:\\Tools\\Editor\\";
    std::map<std::string, std::string> environment;
    std::vector<std::string> startable;  // programs that start; others fail
    std::vector<StartedProgram> started;

    std::string CommandLine() override { return commandLine; }
    std::string ProgramFolder() override { return programFolder; }
    std::optional<std::string> Environment(std::string_view name) override {
        const auto found = environment.find(std::string(name));
        if (found == environment.end()) return std::nullopt;
        return found->second;
    }
    base::Status SetEnvironment(std::string_view name, std::string_view value) override {
        environment[std::string(name)] = value;
        return {};
    }
    base::Status StartProgram(std::string_view program, std::string_view line,
                              std::string_view folder) override {
        for (const std::string& known : startable) {
            if (known == program) {
                started.push_back(
                    {std::string(program), std::string(line), std::string(folder), environment["Path"]});
                log_.push_back("start editor");
                return {};
            }
        }
        return base::Status::Error(std::string(program) + ": cannot start");
    }

private:
    EventLog& log_;
};

// The scripted runner, with a hook that plays what the package does on the
// machine when it starts (writing settings and files).
class PackageRunner final : public base::ProcessRunner {
public:
    explicit PackageRunner(EventLog& log) : log_(log) {}
    base::testing::FakeProcessRunner scripted;
    std::function<void()> onInstall;

    base::Result<std::unique_ptr<base::ChildProcess>> Start(const base::StartArgs& args) override {
        log_.push_back("start package");
        auto child = scripted.Start(args);
        if (child && onInstall) onInstall();
        return child;
    }

private:
    EventLog& log_;
};

// Everything at once, wired as the programs wire the real ones.
struct FakeMachine {
    EventLog log;
    base::testing::MemorySettingsStore settings;
    base::testing::MemoryFileSystem files;
    PackageRunner runner{log};
    FakeHost host{log};
    FakePackageFile package{log};
    FakeUi ui{log};
    FakeTransport transport;
    FakeClock clock{{1234}};
    Downloads downloads{transport, ui, clock};
    InstallServices services{settings, files, runner, host, package, ui, downloads, clock};
};

}  // namespace bootstrap::testing

#endif
