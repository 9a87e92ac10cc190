// Skin files (".kskn"): our own text format of named objects with
// properties, read by the skin hook of the forms.
//
//   ; a comment
//   [FormColor]
//   Color = #D4D0C8
//   ActiveColor = #3A6EA5
//
// A section names an object, "name = value" lines are its properties.
// Colours are written "#RRGGBB" or as the decimal Windows colour value
// (0x00BBGGRR). Object and property names match without regard to case.
#ifndef ORBELIN_UI_MODEL_SKIN_H
#define ORBELIN_UI_MODEL_SKIN_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

class Skin {
public:
    // The property's text, nullopt when the object or property is missing.
    std::optional<std::string> Property(std::string_view object, std::string_view property) const;
    // The property as a Windows colour value, nullopt when missing or not a
    // colour.
    std::optional<uint32_t> ColorProperty(std::string_view object, std::string_view property) const;
    bool HasObject(std::string_view object) const;

    void Set(std::string_view object, std::string_view property, std::string_view value);

private:
    static std::string Key(std::string_view name);
    std::map<std::string, std::map<std::string, std::string>> objects_;
};

struct SkinParse {
    std::optional<Skin> skin;
    std::string error;  // "<name>:<line>: <what>" when skin is empty
};

// Reads the text of a skin file; name is how errors call the file.
SkinParse ParseSkin(std::string_view text, std::string_view name);

// A colour text as skins write it: "#RRGGBB" or a decimal number up to
// 0xFFFFFF. The result is a Windows colour value (0x00BBGGRR).
std::optional<uint32_t> ParseColor(std::string_view text);

// The colours a skin gives the main window: the "Color" and "ActiveColor"
// of its object "FormColor", each -1 when the skin lacks them.
struct SkinColors {
    int32_t formColor = -1;
    int32_t accent = -1;
    bool operator==(const SkinColors&) const = default;
};
SkinColors ReadSkinColors(const Skin& skin);

}  // namespace ui

#endif
