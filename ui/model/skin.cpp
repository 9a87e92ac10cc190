// The skin file reader.
#include "ui/model/skin.h"

#include <cctype>

#include "base/ascii.h"

namespace ui {
namespace {

// std::isspace counts CR as space, so lines of a file with CR LF ends lose their CR here. The cast
// is needed because a negative char is not a valid argument for std::isspace.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

// Set and the look-ups all pass names through here, which is what makes them match without regard
// to case; a key put into objects_ any other way would not be found.
std::string Skin::Key(std::string_view name) {
    return base::AsciiToLower(name);
}

std::optional<std::string> Skin::Property(std::string_view object, std::string_view property) const {
    const auto o = objects_.find(Key(object));
    if (o == objects_.end()) return std::nullopt;
    const auto p = o->second.find(Key(property));
    if (p == o->second.end()) return std::nullopt;
    return p->second;
}

std::optional<uint32_t> Skin::ColorProperty(std::string_view object, std::string_view property) const {
    const auto text = Property(object, property);
    if (!text) return std::nullopt;
    return ParseColor(*text);
}

bool Skin::HasObject(std::string_view object) const {
    return objects_.count(Key(object)) != 0;
}

// Creates the object when it is new and replaces an earlier value, so the last of several equal
// property lines counts.
void Skin::Set(std::string_view object, std::string_view property, std::string_view value) {
    objects_[Key(object)][Key(property)] = std::string(value);
}

std::optional<uint32_t> ParseColor(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    if (text[0] == '#') {
        if (text.size() != 7) return std::nullopt;
        uint32_t rgb = 0;
        for (char c : text.substr(1)) {
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                          : -1;
            if (digit < 0) return std::nullopt;
            // "#D4D0C8" gathers to 0xD4D0C8; the return below then swaps the outer bytes, giving
            // 0xC8D0D4.
            rgb = rgb * 16 + static_cast<uint32_t>(digit);
        }
        // #RRGGBB -> 0x00BBGGRR
        return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    }
    uint32_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
        // Checked at each digit so that value cannot overflow: at most 0xFFFFFF * 10 + 9 is
        // reached, which fits 32 bits.
        if (value > 0xFFFFFF) return std::nullopt;
    }
    return value;
}

SkinParse ParseSkin(std::string_view text, std::string_view name) {
    Skin skin;
    std::string object;
    int lineNo = 0;
    // Captures lineNo by reference, so an error names the line being read. The objects gathered so
    // far are not handed out.
    auto fail = [&](const std::string& what) {
        return SkinParse{std::nullopt, std::string(name) + ":" + std::to_string(lineNo) + ": " + what};
    };
    while (!text.empty()) {
        ++lineNo;
        const size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            // The "]" check comes first: for a line of just "[" it fails before size() - 2 could
            // wrap below zero.
            if (line.back() != ']' || Trim(line.substr(1, line.size() - 2)).empty())
                return fail("an object line is \"[name]\"");
            object = std::string(Trim(line.substr(1, line.size() - 2)));
            skin.Set(object, "", "");  // the object exists even without properties
            continue;
        }
        // Only the first "=" divides the line, so a value may hold more of them; an empty value is
        // kept as an empty text.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) return fail("expected \"property = value\"");
        const std::string_view property = Trim(line.substr(0, equals));
        if (property.empty()) return fail("a property needs a name");
        if (object.empty()) return fail("property \"" + std::string(property) + "\" outside an object");
        skin.Set(object, property, Trim(line.substr(equals + 1)));
    }
    return {std::move(skin), ""};
}

// The -1 of a missing colour cannot be mistaken for a real one: ParseColor gives at most 0xFFFFFF,
// which stays positive as int32_t.
SkinColors ReadSkinColors(const Skin& skin) {
    SkinColors colors;
    if (auto c = skin.ColorProperty("FormColor", "Color")) colors.formColor = static_cast<int32_t>(*c);
    if (auto c = skin.ColorProperty("FormColor", "ActiveColor")) colors.accent = static_cast<int32_t>(*c);
    return colors;
}

}  // namespace ui
