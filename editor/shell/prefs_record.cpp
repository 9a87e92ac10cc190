// The preferences record: see prefs_record.h.
#include "editor/shell/prefs_record.h"

#include <algorithm>
#include <cstring>

namespace shell {

namespace {

// Converts the preferences record to a packed byte image and back, loads and saves that image
// through the settings store, and repairs values that would not work on screen. One walk over the
// fields serves both directions, so its order is the stored format. Loading starts from a new
// record and lays the stored bytes over its image, which gives missing parts their new values.
// FixColours, FixAssistDelays and PlaceWindow change a record in place and are not called by
// LoadPrefs, so they are the caller's step.
constexpr size_t kTextField = 256;

// Walks the fields in their stored order; the encoder and the decoder are
// the two visitors, so the layout is written down once.
template <class Visitor>
void VisitFields(Prefs& p, Visitor& v) {
    // An Int takes 4 bytes, a Text 256, a Byte or Bool 1, with no padding between them. Moving or
    // inserting a field shifts everything behind it and makes stored records unreadable.
    v.Int(p.recordVersion);
    v.Int(p.outputFontColor);
    v.Text(p.outputFontName);
    v.Int(p.outputFontSize);
    v.Byte(p.outputFontStyle);
    v.Int(p.outputColor);
    v.Int(p.markerColumn);
    v.Bool(p.markerShown);
    v.Int(p.preset);
    v.Int(p.windowLeft);
    v.Int(p.windowTop);
    v.Int(p.windowWidth);
    v.Int(p.windowHeight);
    v.Int(p.windowState);
    v.Bool(p.outputVisible);
    v.Int(p.outputHeight);
    v.Bool(p.commentStyle);
    v.Bool(p.browserVisible);
    v.Int(p.browserWidth);
    v.Text(p.editorFolder);
    v.Text(p.viewerFolder);
    v.Bool(p.showAllChars);
    v.Bool(p.trimLines);
    v.Bool(p.showFocusLine);
    v.Bool(p.unknownAsText);
    v.Int(p.errorColor);
    v.Int(p.errorTextColor);
    v.Bool(p.browserRight);
    v.Bool(p.templatesEnabled);
    v.Text(p.findText);
    v.Text(p.spareFolder);
    v.Bool(p.keepUndo);
    v.Bool(p.scriptNameAsFileName);
    v.Bool(p.smartTab);
    v.Text(p.skinName);
    v.Bool(p.saveBeforeRun);
    v.Bool(p.wizardAtStart);
    v.Int(p.reserved1);
    v.Bool(p.onlineDoc);
    v.Bool(p.wholeWordsUndo);
    v.Bool(p.memberListOn);
    v.Int(p.memberListDelay);
    // Stored as a Byte and not a Bool, so a value other than 0 or 1 survives a load and save
    // unchanged.
    v.Byte(p.paramHintOn);
    v.Byte(p.paramHintAlways);
    v.Int(p.paramHintDelay);
    v.Bool(p.writeBackup);
    for (int32_t& colour : p.assistColors) v.Int(colour);
    v.Byte(p.reserved2);
    v.Byte(p.reserved3);
}

class Encoder {
public:
    void Int(int32_t value) {
        // Low byte first, whatever the machine's order: 500 is 0x1F4 and becomes F4 01 00 00. The
        // unsigned copy keeps the shifts well defined for negative values.
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<char>((bits >> shift) & 0xFF));
    }
    void Byte(uint8_t value) { out_.push_back(static_cast<char>(value)); }
    void Bool(bool value) { Byte(value ? 1 : 0); }
    void Text(const std::string& text) {
        // The length must fit in one byte, so a text of 300 characters is stored as its first 255.
        const size_t length = std::min<size_t>(text.size(), kTextField - 1);
        Byte(static_cast<uint8_t>(length));
        out_.append(text, 0, length);
        // Zeros fill the slot to its fixed size: "Tahoma" takes 1 length byte, 6 characters and
        // 249 zeros.
        out_.append(kTextField - 1 - length, '\0');
    }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

// Reads without checking for the end, so it must be given a full-size image. DecodePrefs ensures
// this by starting from an encoded record.
class Decoder {
public:
    explicit Decoder(std::string_view bytes) : in_(bytes) {}
    void Int(int32_t& value) {
        uint32_t bits = 0;
        for (int shift = 0; shift < 32; shift += 8) bits |= static_cast<uint32_t>(Next()) << shift;
        value = static_cast<int32_t>(bits);
    }
    void Byte(uint8_t& value) { value = Next(); }
    // Any byte but 0 is true, as the record's readers have always taken it.
    void Bool(bool& value) { value = Next() != 0; }
    void Text(std::string& text) {
        const size_t length = Next();
        text.assign(in_.substr(at_, length));
        // Skips the whole slot whatever the text's length, so the next field is read from its
        // fixed place.
        at_ += kTextField - 1;
    }

private:
    uint8_t Next() { return static_cast<uint8_t>(in_[at_++]); }
    std::string_view in_;
    size_t at_ = 0;
};

std::string WithBackslash(std::string text) {
    if (text.empty() || text.back() != '\\') text += '\\';
    return text;
}

}  // namespace

Prefs NewPrefs(std::string_view editorFolder) {
    Prefs prefs;
    prefs.editorFolder = std::string(editorFolder);
    prefs.spareFolder = std::string(editorFolder);
    return prefs;
}

std::string EncodePrefs(const Prefs& prefs) {
    // VisitFields takes a mutable record because the decoder writes through it; the copy keeps the
    // caller's record const.
    Prefs copy = prefs;
    Encoder encoder;
    VisitFields(copy, encoder);
    return encoder.Take();
}

std::optional<Prefs> DecodePrefs(int32_t version, std::string_view bytes, const Prefs& fresh) {
    size_t size = 0;
    switch (version) {
        case 4:
            size = kPrefsSizeV4;
            break;
        case 5:
            size = kPrefsSizeV5;
            break;
        case 6:
            size = kPrefsSize;
            break;
        default:
            // An unknown version is not guessed at; LoadPrefs then stays with the new record.
            return std::nullopt;
    }
    bytes = bytes.substr(0, size);  // a longer value: its version's part
    // The stored bytes over the new record's: a short value, or an older
    // layout, leaves the rest at the new values.
    std::string image = EncodePrefs(fresh);
    // Only the front of the image is replaced. Ten stored bytes, for example, cover the two
    // leading integers, then the length byte and first character of the font name.
    std::memcpy(image.data(), bytes.data(), bytes.size());
    Prefs prefs;
    Decoder decoder(image);
    VisitFields(prefs, decoder);
    // Set after decoding, so records before version 6 get 1 here even if the fresh record holds
    // something else.
    if (version < 6) prefs.reserved2 = prefs.reserved3 = 1;
    return prefs;
}

LoadedPrefs LoadPrefs(base::SettingsStore& settings, std::string_view editorFolder) {
    LoadedPrefs loaded{NewPrefs(editorFolder), false};
    const base::Result<int32_t> version = settings.ReadInteger(kEditorKey, "PrefsVer");
    const base::Result<std::string> stored = settings.ReadBinary(kEditorKey, "Prefs");
    // Both values are needed: the version decides how many of the bytes count. If either is
    // missing, read stays false.
    if (version && stored) {
        if (auto prefs = DecodePrefs(*version, *stored, loaded.prefs)) {
            loaded.prefs = std::move(*prefs);
            loaded.read = true;
        }
    }
    // The folder passed in wins over the stored one, whereas the viewer's stored folder is
    // replaced only if its "InstallPath" can be read.
    loaded.prefs.editorFolder = std::string(editorFolder);
    if (const base::Result<std::string> viewer = settings.ReadString(kViewerKey, "InstallPath"))
        loaded.prefs.viewerFolder = WithBackslash(viewer->substr(0, kTextField - 1));
    return loaded;
}

base::Status WritePrefs(base::SettingsStore& settings, const Prefs& prefs) {
    // If the version cannot be written, the function returns before touching the stored record.
    if (base::Status s = settings.WriteInteger(kEditorKey, "PrefsVer", kPrefsVersion); !s) return s;
    return settings.WriteBinary(kEditorKey, "Prefs", EncodePrefs(prefs));
}

// Text in its own background colour would be invisible, so an equal pair is reset together; the
// error pair becomes white on red.
void FixColours(Prefs& prefs) {
    if (prefs.outputColor == prefs.outputFontColor) {
        prefs.outputColor = kOutputPaper;
        prefs.outputFontColor = 0;
    }
    if (prefs.errorColor == prefs.errorTextColor) {
        prefs.errorColor = Colour(255, 0, 0);
        prefs.errorTextColor = Colour(255, 255, 255);
    }
}

// One zero delay resets both features: delays 0 and 900 become 500 and 500, with the member list
// and hints switched on.
void FixAssistDelays(Prefs& prefs) {
    if (prefs.memberListDelay != 0 && prefs.paramHintDelay != 0) return;
    prefs.memberListOn = true;
    prefs.memberListDelay = 500;
    prefs.paramHintOn = 1;
    prefs.paramHintAlways = 1;
    prefs.paramHintDelay = 500;
}

std::optional<WindowBounds> PlaceWindow(Prefs& prefs, int screenWidth, int screenHeight) {
    if (prefs.windowState == 0) return std::nullopt;
    // The reduced size is written back to the record, while the corrected position goes only into
    // the returned bounds.
    prefs.windowWidth = std::min(prefs.windowWidth, screenWidth);
    prefs.windowHeight = std::min(prefs.windowHeight, screenHeight);
    WindowBounds bounds{std::max(0, prefs.windowLeft), std::max(0, prefs.windowTop), prefs.windowWidth,
                        prefs.windowHeight};
    // On a screen 1024 wide, left 900 and width 400 would end at 1300, so left becomes 624. It
    // cannot turn negative, as the width was limited to the screen first.
    if (bounds.left + bounds.width > screenWidth) bounds.left = screenWidth - bounds.width;
    if (bounds.top + bounds.height > screenHeight) bounds.top = screenHeight - bounds.height;
    return bounds;
}

}  // namespace shell
