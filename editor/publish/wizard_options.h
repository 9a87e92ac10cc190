// The option boxes of the publishing wizard without a window: which boxes
// are ticked and enabled, the rules a click on a box follows, the flag word
// the boxes give, and the values the summary page shows.
#ifndef ORBELIN_EDITOR_PUBLISH_WIZARD_OPTIONS_H
#define ORBELIN_EDITOR_PUBLISH_WIZARD_OPTIONS_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace publish {

// Box numbers are the boxes' names: box 5 is CheckBox5.
//   1-4   the production type (one is always ticked)
//   5-9   type 1: plain copy, viewable, protected, data file, single bundle
//   10    every type: contextual menus disabled
//   11-14 type 2: Zephorin bundle, data file, no introduction, hide source
//   15-18 type 3: Lumiweave Video bundle, data file, no introduction, hide source
//   19    type 4: stand-alone program
//   20    type 3: information frame
constexpr int kBoxCount = 21;  // index 0 unused

class WizardOptions {
public:
    // Type 1 with the viewable script; each type's own output ticked.
    WizardOptions();

    int ProductionType() const { return productionType_; }
    bool Ticked(int box) const { return box > 0 && box < kBoxCount && ticked_[static_cast<size_t>(box)]; }
    bool Enabled(int box) const { return box > 0 && box < kBoxCount && enabled_[static_cast<size_t>(box)]; }
    // The information frame's picture box and its "..." button.
    bool PictureEnabled() const { return Ticked(20); }

    // A click that has just toggled the box; returns whether Next is to be
    // enabled when the box's rule says, nothing when it leaves Next alone.
    // A click on a type box always ticks it.
    std::optional<bool> Click(int box);
    // Whether the type's option page lets Next on: an output is chosen.
    bool TypeHasOutput() const;

    // Set as a profile says, without the rules.
    void SetType(int type);
    void SetTicked(int box, bool ticked);

    uint16_t PublishFlags() const;

private:
    void ApplyTypeOneRules(int clicked);

    int productionType_ = 1;
    std::array<bool, kBoxCount> ticked_{};
    std::array<bool, kBoxCount> enabled_{};
};

// What the summary page shows.
struct SummaryValues {
    std::string productionType;
    std::string fileLabel;
    std::string fileName;
    std::string fileSize;
    std::string dataFileName;
    std::string dataFileSize;
    std::string mpegCompatible;
    std::string customSkin;
    bool skinQuestionShown = false;  // the "?" button that lists the missing skin files
    std::string viewSource;
    std::string contextMenu;
    std::string introduction;
    bool operator==(const SummaryValues&) const = default;
};

}  // namespace publish

#endif
