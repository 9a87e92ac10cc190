/*
 * Turns what the user typed and what the machine reports into a bug report, as plain lines or as a
 * percent-encoded mail link. The machine texts are made first, then LoadBugReportFields adds what
 * was remembered from an earlier report. Once MissingBugReportField returns 0, BuildBugReport
 * makes the lines, and either BugReportText or BugReportMailLink joins them. The mail form must be
 * chosen when the lines are built, because the link adds them without encoding. Apart from
 * settings and ini access, the functions work on their arguments alone.
 */
#include "editor/shell/bug_report.h"

#include <algorithm>

#include "editor/shell/prefs_record.h"

namespace shell {

// The position of a text is its identity: the dialog asks for texts by number, and
// MissingBugReportField returns 28 or 29 from this table. Add new texts at the end and raise
// kBugReportTextCount with them. Entries 34 to 36 and 37 to 39 label the check boxes in the order
// of writingFor and product.
const std::array<std::string_view, kBugReportTextCount> kBugReportTexts = {
    "Bug report",
    "User info",
    "Bug info",
    "Name",
    "Email",
    "Hardware",
    "Software",
    "Machine (manufacturer an model)",
    "Cpu type and speed",
    "Memory available",
    "Video card (manufacturer an model)",
    "Sound card (manufacturer an model)",
    "Network type",
    "Modem speed",
    "Internet connection type",
    "Operating system and version",
    "Editor version",
    "Editor install path",
    "Orbelin script version",
    "Orbelin install path",
    "Available plugins",
    "Brief description of the problem",
    "Description, or steps if possible, to recreate the problem",
    "Close",
    "Copy to clipboard",
    "Generate text file in editor",
    "Successfully exported to clipboard",
    "Unable to generate bug report: missing information.",
    "Please make a short comment of the problem",
    "Please make a description of the problem",
    "Generate e-mail",
    "Cannot generate an e-mail",
    "What are you writing for ?",
    "About which product ?",
    "bug",
    "suggestion",
    "other",
    "language",
    "editor",
    "other",
};

// A value that cannot be read or is empty leaves the default in place, so an address cannot be
// blanked through the settings.
EditorAddresses LoadEditorAddresses(base::SettingsStore& settings) {
    EditorAddresses addresses;
    auto read = [&](std::string_view name, std::string& value) {
        base::Result<std::string> stored = settings.ReadString(kEditorKey, name);
        if (stored.IsOk() && !stored.Value().empty()) value = stored.Value();
    };
    read(kSupportMailValue, addresses.supportMail);
    read(kHomePageValue, addresses.homePage);
    read(kOnlineDocumentationValue, addresses.onlineDocumentation);
    // Removes all trailing slashes, so "docs//" becomes "docs". The test for empty comes first
    // because a value of slashes alone shrinks to nothing, and back() must not be called then.
    while (!addresses.onlineDocumentation.empty() && addresses.onlineDocumentation.back() == '/')
        addresses.onlineDocumentation.pop_back();
    return addresses;
}

// Whole megabytes of 1048576 bytes, rounded down: 2147000000 bytes give "2047 Mb".
std::string MemoryText(const MachineFacts& facts) {
    return std::to_string(facts.totalMemoryBytes / 1048576).append(" Mb");
}

// The text normally ends in "speed: " for the user to complete, and TypedSpeed later searches for
// that label. On Windows NT with another architecture it stops after "type: " and has no such
// label.
std::string ProcessorText(const MachineFacts& facts) {
    std::string text = std::string("nb:").append(std::to_string(facts.processorCount)).append("  type: ");
    if (facts.platform != OsPlatform::kWindowsNt) {
        return text.append(std::to_string(facts.processorType)).append("  speed: ");
    }
    if (!facts.intelArchitecture) return text;
    return text.append("x86.")
        .append(std::to_string(facts.processorLevel))
        .append(".")
        .append(std::to_string((facts.processorRevision >> 8) & 0xFF))
        .append(".")
        .append(std::to_string(facts.processorRevision & 0xFF))
        .append("  speed: ");
}

std::string OperatingSystemText(const MachineFacts& facts) {
    std::string text;
    switch (facts.platform) {
    case OsPlatform::kWin32s: text = "Microsoft Win32s  "; break;
    case OsPlatform::kWindows9x: text = "Microsoft Windows 9x  "; break;
    case OsPlatform::kWindowsNt: text = "Microsoft Windows NT  "; break;
    case OsPlatform::kUnknown: text = "Unknown "; break;
    }
    text.append(std::to_string(facts.majorVersion))
        .append(".")
        .append(std::to_string(facts.minorVersion))
        .append(".")
        .append(std::to_string(facts.buildNumber & 0xFFFF))
        .append("  ")
        .append(facts.servicePack.substr(0, 128));
    // The service pack is cut at 128 characters above, and this caps the text as a whole at 255.
    if (text.size() > 255) text.resize(255);
    return text;
}

std::string TypedSpeed(std::string_view processorText) {
    const size_t at = processorText.find("speed:");
    if (at == std::string_view::npos) return {};
    // Skips the six characters of "speed:" and keeps the blank after it: "type: 5  speed: 800"
    // gives " 800". The first "speed:" in the text counts.
    return std::string(processorText.substr(at + 6));
}

namespace {

// Ties an ini key to the member it is stored in, so that loading and saving share one table and
// cannot drift apart. Changing a key loses what users have stored under it. The speed, under
// "br4", is not listed because it is just a part of the processor text.
struct RememberedField {
    std::string_view key;
    std::string BugReportFields::*field;
};
constexpr RememberedField kRememberedFields[] = {
    {"br1", &BugReportFields::name},      {"br2", &BugReportFields::email},
    {"br3", &BugReportFields::machine},   {"br6", &BugReportFields::videoCard},
    {"br7", &BugReportFields::soundCard}, {"br8", &BugReportFields::network},
    {"br16", &BugReportFields::internet}, {"br17", &BugReportFields::modem},
};

}  // namespace

// Call it after the processor text has been made, since the speed is appended to it. The fields in
// the table are overwritten, with an empty string where the ini has no value.
void LoadBugReportFields(const ui::IniFile& ini, BugReportFields& fields) {
    for (const RememberedField& remembered : kRememberedFields)
        fields.*remembered.field = ini.ReadString(kBugReportIniSection, remembered.key, "");
    const std::string speed = ini.ReadString(kBugReportIniSection, "br4", "");
    if (!speed.empty()) fields.processor.append(speed);
}

void SaveBugReportFields(ui::IniFile& ini, const BugReportFields& fields) {
    for (const RememberedField& remembered : kRememberedFields)
        ini.WriteString(kBugReportIniSection, remembered.key, fields.*remembered.field);
    // Without the label there is no telling what the user typed, so the stored speed is left as it
    // is.
    if (fields.processor.find("speed:") != std::string::npos) {
        // Stored without the blank the editor's text ends with, so it does
        // not gain one more with every report.
        std::string speed = TypedSpeed(fields.processor);
        // Turns " 800" into "800". For a text of blanks the search gives npos, which min lowers to
        // the length, so all of it is erased and an empty speed is stored.
        speed.erase(0, std::min(speed.find_first_not_of(' '), speed.size()));
        ini.WriteString(kBugReportIniSection, "br4", speed);
    }
}

// The short comment is checked first, so with both missing the answer is 28.
int MissingBugReportField(const BugReportFields& fields) {
    if (fields.shortComment.empty()) return 28;
    bool described = false;
    // One line with a character in it is enough, even a blank; a description of empty lines counts
    // as missing.
    for (const std::string& line : fields.description) described = described || !line.empty();
    return described ? 0 : 29;
}

std::string PercentEncode(std::string_view text, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // A plain char may be negative, and shifting it would give an index outside kHex. As an
        // unsigned byte, 0xE9 becomes "%E9", and a blank becomes "%20".
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || keep.find(c) != std::string_view::npos;
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

// The lines come in a fixed order with English labels, whatever language the dialog is shown in.
std::vector<std::string> BuildBugReport(const BugReportFields& fields, std::string_view supportMail, bool forMail) {
    std::vector<std::string> lines;
    auto add = [&](std::string_view line) {
        // The line break is appended after encoding; encoded along with the text, its percent sign
        // would become "%25".
        lines.push_back(forMail ? PercentEncode(line).append("%0a") : std::string(line));
    };
    add(std::string("_send to: ").append(supportMail));
    add("");
    add("_subject: bug report");
    add("");
    add(std::string("_generated by Orbelin editor ").append(fields.editorVersion));
    add("");
    // Holds pointers, so the values are not copied; fields outlives the table.
    const std::pair<std::string_view, const std::string*> labelled[] = {
        {"_name", &fields.name},
        {"_email", &fields.email},
        {"_machine", &fields.machine},
        {"_cpu", &fields.processor},
        {"_memory", &fields.memory},
        {"_video", &fields.videoCard},
        {"_sound", &fields.soundCard},
        {"_network", &fields.network},
        {"_internet", &fields.internet},
        {"_modem", &fields.modem},
        {"_system", &fields.operatingSystem},
        {"_editor version", &fields.editorVersion},
        {"_editor path", &fields.editorPath},
        {"_orbelin version", &fields.scriptVersion},
        {"_orbelin path", &fields.viewerPath},
        {"_plugins", &fields.plugins},
    };
    // The label and its value go on separate lines. An empty value still gives its blank line, so
    // the layout stays the same.
    for (const auto& [label, value] : labelled) {
        add(label);
        add(*value);
    }
    // Same order as the flags in writingFor and product, since the loops pair them by index. With
    // no flag set, just the heading appears.
    static constexpr std::string_view kWritingFor[] = {"bug", "suggestion", "other"};
    static constexpr std::string_view kProduct[] = {"language", "editor", "other"};
    add("_subject");
    for (size_t i = 0; i < 3; ++i) {
        if (fields.writingFor[i]) add(kWritingFor[i]);
    }
    add("_product");
    for (size_t i = 0; i < 3; ++i) {
        if (fields.product[i]) add(kProduct[i]);
    }
    add("_short");
    add(fields.shortComment);
    add("_description");
    for (const std::string& line : fields.description) add(line);
    return lines;
}

std::string BugReportText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text.append(line).append("\r\n");
    return text;
}

std::string BugReportMailLink(std::string_view supportMail, const std::vector<std::string>& mailLines) {
    // The address keeps its "@" and "+" readable, while other special characters in it are
    // encoded. The lines were encoded by BuildBugReport, and encoding them again would turn "%0a"
    // into "%250a".
    std::string link = std::string("mailto:").append(PercentEncode(supportMail, "@+")).append("?subject=bug%20report&body=");
    for (const std::string& line : mailLines) link.append(line);
    return link;
}

}  // namespace shell
