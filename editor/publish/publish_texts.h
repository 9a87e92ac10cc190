// The publishing wizard's texts: its English table of 117 entries, in the
// order the language files number them (locale section "Publish"), and the
// entries each part of the wizard reads by name.
#ifndef ORBELIN_EDITOR_PUBLISH_PUBLISH_TEXTS_H
#define ORBELIN_EDITOR_PUBLISH_PUBLISH_TEXTS_H

#include <span>
#include <string_view>

#include "editor/publish/production_generator.h"

namespace publish {

inline constexpr std::string_view kPublishSection = "Publish";
std::span<const std::string_view> EnglishPublishTexts();

// Entries named where the code reads them.
enum PublishText : int {
    kTextOk = 0, kTextCancel = 1, kTextPrev = 2, kTextNext = 3, kTextHeader = 4,
    kTextScriptFileName = 43,
    kTextStep = 54, kTextFile = 56,
    kTextTypeGeneral = 71,  // 71 to 74: the four production types
    kTextChooseOutputFolder = 76,
    kTextYes = 85, kTextNo = 86, kTextScriptNotFound = 87,
    kTextCopy = 88, kTextFromElsewhere = 89, kTextChooseNo = 90, kTextMissingFiles = 91,
    kTextLegendCaption = 92,  // 92 to 102: the legend window
    kTextNone = 103,
    kTextFileKindGeneral = 104,  // 104 to 107: "Orbelin", "ZPH", "LWV", "EXE"
    kTextKindZph = 105, kTextKindLwv = 106, kTextKindExe = 107, kTextKindDat = 108, kTextKindPqd = 109,
    kTextCouldNotCreateFolder = 111, kTextAlreadyExists = 112, kTextCouldNotMakeProgram = 113,
    kTextOverwriteFile = 114, kTextNoListFound = 115, kTextGenerating = 116,
};
inline constexpr int kPublishTextCount = 117;

// The generation's box texts from a table of the wizard's (English or
// translated) texts; the texts the table lacks stay English.
template <typename Table>
GenerationTexts GenerationTextsOf(const Table& texts) {
    GenerationTexts result;
    result.couldNotCreateFolder = texts.Text(kTextCouldNotCreateFolder);
    result.alreadyExists = texts.Text(kTextAlreadyExists);
    result.couldNotMakeProgram = texts.Text(kTextCouldNotMakeProgram);
    result.overwriteFile = texts.Text(kTextOverwriteFile);
    return result;
}

}  // namespace publish

#endif
