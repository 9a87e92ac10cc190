// A language folder in memory for tests: languages with their "res_lang"
// text (or none), a count of the loads and releases, and loads that fail on
// demand.
#ifndef ORBELIN_UI_LOCALE_MEMORY_LANGUAGE_FOLDER_H
#define ORBELIN_UI_LOCALE_MEMORY_LANGUAGE_FOLDER_H

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/locale/locale.h"

namespace locale {

struct MemoryFolderLog {
    int loads = 0;
    int releases = 0;
    std::vector<std::string> opened;  // every name Open was asked for
};

class MemoryLanguageFolder final : public LanguageFolder {
public:
    // The log outlives the folder, so a test can read it after handing the
    // folder to a Locale.
    explicit MemoryLanguageFolder(MemoryFolderLog& log) : log_(log) {}

    void Put(std::string language, std::string text) { texts_[std::move(language)] = std::move(text); }
    void Remove(const std::string& language) { texts_.erase(language); }
    void FailLoads(bool fail) { failLoads_ = fail; }

    std::vector<std::string> Names() const override {
        std::vector<std::string> names;
        for (const auto& [name, text] : texts_) names.push_back(name);
        return names;
    }
    bool Has(std::string_view language) const override { return texts_.contains(std::string(language)); }
    std::unique_ptr<LanguageLibrary> Open(std::string_view language) override {
        log_.opened.emplace_back(language);
        const auto found = texts_.find(std::string(language));
        if (failLoads_ || found == texts_.end()) return nullptr;
        ++log_.loads;
        return std::make_unique<Library>(found->second, log_);
    }

private:
    class Library final : public LanguageLibrary {
    public:
        Library(std::string text, MemoryFolderLog& log) : text_(std::move(text)), log_(log) {}
        ~Library() override { ++log_.releases; }
        Library(const Library&) = delete;
        Library& operator=(const Library&) = delete;
        std::string Text() const override { return text_; }

    private:
        std::string text_;
        MemoryFolderLog& log_;
    };

    std::map<std::string, std::string, std::less<>> texts_;
    MemoryFolderLog& log_;
    bool failLoads_ = false;
};

}  // namespace locale

#endif
