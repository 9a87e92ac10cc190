// A bounds-checked cursor over a file's bytes. A read past the end yields
// zeros and marks the reader failed, so a reader of a format checks Ok()
// once per structure instead of before every field.
#ifndef ORBELIN_RUNTIME_SOUND_BYTE_READER_H
#define ORBELIN_RUNTIME_SOUND_BYTE_READER_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace sound {

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool Ok() const { return ok_; }
    size_t Position() const { return pos_; }
    size_t Size() const { return bytes_.size(); }
    size_t Left() const { return pos_ <= bytes_.size() ? bytes_.size() - pos_ : 0; }

    void Seek(size_t offset) {
        if (offset > bytes_.size()) ok_ = false;
        pos_ = offset;
    }
    void Skip(size_t count) { Seek(count <= Left() ? pos_ + count : bytes_.size() + 1); }

    uint8_t U8() { return Has(1) ? bytes_[pos_++] : 0; }
    int8_t S8() { return static_cast<int8_t>(U8()); }
    uint16_t U16() {
        if (!Has(2)) return 0;
        const auto v = static_cast<uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }
    uint16_t U16BigEndian() {
        if (!Has(2)) return 0;
        const auto v = static_cast<uint16_t>(bytes_[pos_] << 8 | bytes_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        const uint32_t low = U16();
        return low | static_cast<uint32_t>(U16()) << 16;
    }
    // count bytes, or an empty span (and a failed reader) when fewer are left.
    std::span<const uint8_t> Bytes(size_t count) {
        if (!Has(count)) return {};
        const std::span<const uint8_t> out = bytes_.subspan(pos_, count);
        pos_ += count;
        return out;
    }
    // A fixed-width text field, up to its first NUL, trailing blanks dropped.
    std::string Text(size_t width) {
        std::string text;
        for (const uint8_t c : Bytes(width)) {
            if (c == 0) break;
            text += static_cast<char>(c);
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

private:
    bool Has(size_t count) {
        if (count <= Left() && pos_ <= bytes_.size()) return true;
        ok_ = false;
        return false;
    }

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace sound

#endif
