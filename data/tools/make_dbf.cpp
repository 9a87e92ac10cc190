// Builds the engine's error table from its text list:
//   make_dbf <error list> <table>
// Each line of the list is a code (decimal, or hexadecimal after "0x"),
// blanks, and the message; empty lines and lines starting with "#" are left
// out. The table has the field CODE (the code as written) and the field
// MESSAGE, one record per line in list order. A list the engine could not use
// (a bad or repeated code, a missing or too long message) stops the build with
// the file and line; the table is written whole or not at all.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "dbase/table_format.h"
#include "dbase/table_writer.h"

namespace {

struct ListError {
    std::string message;
};

std::optional<int32_t> ParseCode(std::string_view token) {
    int base = 10;
    if (token.starts_with("0x")) {
        token.remove_prefix(2);
        base = 16;
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value, base);
    if (error != std::errc() || token.empty() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The rows of the table, or the first problem as "<list>:<line>: <what>".
std::vector<pqdb::Row> ReadErrorList(std::string_view listName, std::string_view text) {
    std::vector<pqdb::Row> rows;
    std::map<int32_t, int> lineNoOfCode;
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const size_t end = text.find('\n');
        const std::string_view line = TrimBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.starts_with('#')) continue;

        const auto fail = [&](const std::string& what) {
            throw ListError{std::string(listName) + ":" + std::to_string(lineNo) + ": " + what};
        };
        const size_t blank = line.find_first_of(" \t");
        const std::string_view token = line.substr(0, blank);
        const std::string_view message = TrimBlanks(line.substr(token.size()));
        const std::optional<int32_t> code = ParseCode(token);
        if (!code) fail("\"" + std::string(token) + "\" is not an error code");
        if (message.empty()) fail("code " + std::string(token) + " has no message");
        if (message.size() > pqdb::kMaxFieldWidth) {
            fail("the message is longer than " + std::to_string(pqdb::kMaxFieldWidth) + " characters");
        }
        const auto [known, added] = lineNoOfCode.emplace(*code, lineNo);
        if (!added)
            fail("code " + std::to_string(*code) + " already given on line " + std::to_string(known->second));
        rows.push_back({std::string(token), std::string(message)});
    }
    return rows;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes a sibling temporary file and moves it over the target, so an old
// table stays as it was when anything fails.
bool WriteReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".new";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    std::error_code error;
    if (out) std::filesystem::rename(temp, path, error);
    if (!out || error) {
        std::filesystem::remove(temp, error);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make_dbf <error list> <table>\n", stderr);
        return 2;
    }
    const std::string listPath = argv[1];
    const std::string tablePath = argv[2];
    std::string list;
    if (!ReadWholeFile(listPath, list)) {
        std::fprintf(stderr, "make_dbf: cannot read %s\n", listPath.c_str());
        return 1;
    }
    try {
        const std::vector<pqdb::Row> rows = ReadErrorList(listPath, list);
        const pqdb::Column columns[] = {{"CODE", true}, {"MESSAGE", false}};
        const pqdb::TableBytes table = pqdb::WriteTable(columns, rows);
        if (!table.error.empty()) throw ListError{listPath + ": " + table.error};
        if (!WriteReplacing(tablePath, table.bytes)) throw ListError{"make_dbf: cannot write " + tablePath};
    } catch (const ListError& error) {
        std::fprintf(stderr, "%s\n", error.message.c_str());
        return 1;
    }
    return 0;
}
