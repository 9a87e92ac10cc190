// "templates.cfg" and the exported configuration: see config_files.h.
#include "editor/shell/config_files.h"

#include <cstdint>

#include "editor/shell/prefs_record.h"

namespace shell {

namespace {

// Adds a backslash only when the folder lacks a separator, so "C:\Ed" and "C:\Ed\" give the same
// path. An empty folder gives the bare name.
std::string InFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path.append(name);
    return path;
}

// Low byte first, whatever the machine's own byte order: 1668 is 0x0684 and goes out as 84 06 00
// 00.
void PutLength(std::string& out, size_t length) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((length >> shift) & 0xFF));
}

base::Status Damaged() {
    return base::Status::Error("Unable to load configuration (the file is damaged)");
}

// Takes one block off the front of bytes; refused when it is cut short or
// longer than limit.
base::Result<std::string_view> TakeBlock(std::string_view& bytes, size_t limit) {
    if (bytes.size() < 4) return Damaged();
    uint32_t length = 0;
    // The step through uint8_t stops a byte of 0x80 or more from being sign-extended where char is
    // signed, which would set the higher bits of the length.
    for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[static_cast<size_t>(i)])) << (8 * i);
    bytes.remove_prefix(4);
    // Compared after the length field is removed, so bytes.size() is what is left for the block.
    // The returned view points into the caller's buffer and must be copied to outlive it.
    if (length > limit || length > bytes.size()) return Damaged();
    const std::string_view block = bytes.substr(0, length);
    bytes.remove_prefix(length);
    return block;
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Keeps a last line without a line end. Text that does end in one gets no extra empty line, so
    // "a\r\n" is one line.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::optional<std::vector<std::string>> LoadTemplates(base::FileSystem& fs, std::string_view editorFolder) {
    const base::Result<std::string> text = fs.ReadAll(InFolder(editorFolder, kTemplatesFileName));
    // Nothing is returned for a failed read alone; an empty file gives an empty list.
    if (!text) return std::nullopt;
    return SplitLines(*text);
}

base::Status WriteTemplates(base::FileSystem& fs, std::string_view editorFolder,
                            const std::vector<std::string>& lines) {
    return base::SaveReplacing(fs, InFolder(editorFolder, kTemplatesFileName), JoinLines(lines));
}

// Applies the limits of DecodeExportedConfig before building any bytes, so a file that could not
// be read back is not made.
base::Result<std::string> EncodeExportedConfig(const ExportedConfig& config) {
    if (config.presetSettings.size() > kMaxPresetBlock)
        return base::Status::Error("The syntax preset is too long to export");
    if (config.templatesText.size() > kMaxTextBlock)
        return base::Status::Error("The code templates are too long to export");
    if (config.iniText.size() > kMaxTextBlock)
        return base::Status::Error("The editor ini file is too long to export");
    std::string out(kExportSignature);
    PutLength(out, config.presetSettings.size());
    out += config.presetSettings;
    const std::string& prefs = config.prefs ? *config.prefs : std::string();
    // An absent record counts as size 0 and is refused here, although decoding accepts a file
    // whose record has another size.
    if (prefs.size() != kPrefsSize) return base::Status::Error("The preferences record is not complete");
    PutLength(out, prefs.size());
    out += prefs;
    PutLength(out, config.templatesText.size());
    out += config.templatesText;
    PutLength(out, config.iniText.size());
    out += config.iniText;
    return out;
}

base::Result<ExportedConfig> DecodeExportedConfig(std::string_view bytes) {
    // Tested before any length is read, because the block layout holds for this signature alone.
    if (!bytes.starts_with(kExportSignature))
        return base::Status::Error("Unable to load configuration (different version)");
    bytes.remove_prefix(kExportSignature.size());
    ExportedConfig config;
    const auto preset = TakeBlock(bytes, kMaxPresetBlock);
    if (!preset) return preset.GetStatus();
    config.presetSettings = std::string(*preset);
    // A record of another size is skipped: the rest of the file still counts.
    const auto record = TakeBlock(bytes, UINT32_MAX);
    if (!record) return record.GetStatus();
    if (record->size() == kPrefsSize) config.prefs = std::string(*record);
    const auto templates = TakeBlock(bytes, kMaxTextBlock);
    if (!templates) return templates.GetStatus();
    config.templatesText = std::string(*templates);
    const auto ini = TakeBlock(bytes, kMaxTextBlock);
    if (!ini) return ini.GetStatus();
    config.iniText = std::string(*ini);
    return config;
}

}  // namespace shell
