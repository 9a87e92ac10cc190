// Language libraries come from outside: any text must give an answer, never
// a crash or a read past the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/locale/res_lang.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int index = data[0] % 16;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const std::string_view key : {"Main", "A", ""}) {
        const std::string found = locale::FindLocaleText(text, key, index);
        // A text never holds more than the resource plus the line breaks
        // that its "#13#10" codes stand for.
        if (found.size() > text.size() * 2) __builtin_trap();
    }
    return 0;
}
