/*
 * Keeps the state of the wizard's option boxes and turns it into the flag word for publishing. A
 * user's click arrives after the box has been toggled, and the rules then correct the other boxes
 * and say whether Next may be enabled. Profile values go in through the setters, which skip those
 * rules, so the flag computation must cope with combinations that clicks cannot produce.
 */
#include "editor/publish/wizard_options.h"

#include <initializer_list>

#include "editor/publish/publish_plan.h"

namespace publish {
namespace {

size_t At(int box) { return static_cast<size_t>(box); }

}  // namespace

WizardOptions::WizardOptions() {
    enabled_.fill(true);
    for (int box : {1, 6, 11, 15, 19}) ticked_[At(box)] = true;
}

std::optional<bool> WizardOptions::Click(int box) {
    if (box <= 0 || box >= kBoxCount) return std::nullopt;
    if (box <= 4) {
        SetType(box);
        return std::nullopt;
    }
    if (box <= 9) {
        ApplyTypeOneRules(box);
        return Ticked(5) || Ticked(6) || Ticked(7) || Ticked(8);
    }
    if (box == 11 || box == 15 || box == 19) return Ticked(box);
    return std::nullopt;
}

// Unticking a box triggers none of the exclusions; only the link between boxes 5 and 9 at the end
// runs after either kind of click.
void WizardOptions::ApplyTypeOneRules(int clicked) {
    if (Ticked(clicked)) {
        const auto untick = [this](std::initializer_list<int> boxes) {
            for (int box : boxes) ticked_[At(box)] = false;
        };
        switch (clicked) {
            case 5: untick({6, 7}); break;
            case 6: untick({5, 7}); break;
            case 7: untick({5, 6}); break;
            case 8: untick({9}); break;
            case 9:
                untick({8});
                // A bundle carries a packed script: the viewable one unless
                // the protected one is chosen.
                if (!Ticked(6) && !Ticked(7)) {
                    // Box 5 has to go as well, or the lines at the end would disable and untick
                    // the bundle just chosen. With 6 unticked, a click on 9 ends with 6 and 9
                    // ticked.
                    untick({5, 7});
                    ticked_[At(6)] = true;
                }
                break;
            default: break;
        }
    }
    // Clicking 9, 5, 5 shows the effect: the first 5 disables and unticks 9, the second enables it
    // again but leaves it unticked.
    enabled_[At(9)] = !Ticked(5);
    if (!enabled_[At(9)]) ticked_[At(9)] = false;
}

bool WizardOptions::TypeHasOutput() const {
    switch (productionType_) {
        case 1: return Ticked(5) || Ticked(6) || Ticked(7) || Ticked(8);
        case 2: return Ticked(11);
        case 3: return Ticked(15);
        default: return Ticked(19);
    }
}

void WizardOptions::SetType(int type) {
    if (type < 1 || type > 4) return;
    for (int box = 1; box <= 4; ++box) ticked_[At(box)] = box == type;
    productionType_ = type;
}

// Boxes 1 to 4 are ignored, because changing them singly could leave no type or several; SetType
// handles them.
void WizardOptions::SetTicked(int box, bool ticked) {
    if (box > 4 && box < kBoxCount) ticked_[At(box)] = ticked;
}

uint16_t WizardOptions::PublishFlags() const {
    uint16_t flags = 0;
    const auto add = [&](bool when, uint16_t flag) {
        if (when) flags |= flag;
    };
    const auto hideSource = [&](int box) { flags |= Ticked(box) ? kScriptProtected : kScriptViewable; };
    switch (productionType_) {
        case 1:
            // The strongest form wins when a profile ticks several: 5, 6 and 7 together give
            // kScriptProtected alone.
            if (Ticked(7)) {
                flags |= kScriptProtected;
            } else if (Ticked(6)) {
                flags |= kScriptViewable;
            } else if (Ticked(5)) {
                flags |= kScriptCopy;
            }
            add(Ticked(8), kWriteDataFile);
            add(Ticked(9), kSingleBundle);
            break;
        case 2:
            flags |= kZephorinBundle;
            add(Ticked(12), kWriteDataFile);
            add(Ticked(13), kNoIntroduction);
            hideSource(14);
            break;
        case 3:
            flags |= kLumiweaveBundle;
            add(Ticked(16), kWriteDataFile);
            add(Ticked(17), kNoIntroduction);
            add(Ticked(20), kInformationFrame);
            hideSource(18);
            break;
        default: flags |= kStandaloneProgram; break;
    }
    add(Ticked(10), kNoContextMenus);
    return flags;
}

}  // namespace publish
