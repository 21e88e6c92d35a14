// Reads a fuzzer's bytes as a structured input: small choices from the front, the rest as a file.
// Numbers come mostly from a table of the values that break arithmetic (NaN, infinities, huge,
// tiny, negative, denormal, rotations whose sine or cosine rounds to a residue), so that a
// mutation of one byte reaches them; the other choices read raw bits.
#pragma once

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace fuzz {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return pos_ >= size_; }

    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    // A number in [0, count); 0 once the input is spent.
    int Pick(int count) { return count <= 1 ? 0 : Byte() % count; }

    uint32_t Bits32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        return v;
    }

    float Float() {
        static const float special[] = {
            std::numeric_limits<float>::quiet_NaN(),
            std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity(),
            0.0f,
            -0.0f,
            std::numeric_limits<float>::denorm_min(),
            -std::numeric_limits<float>::denorm_min(),
            std::numeric_limits<float>::min(),
            std::numeric_limits<float>::max(),
            std::numeric_limits<float>::lowest(),
            1e-9f,
            1e-4f,
            0.5f,
            1.0f,
            -1.0f,
            2.0f,
            90.0f,
            180.0f,
            270.0f,
            450.0f,
            630.0f,
            -90.0f,
            720.0f,
            1e9f,
            -1e9f,
            3e38f,
        };
        constexpr int count = sizeof(special) / sizeof(special[0]);
        const int choice = Byte();
        if (choice < count) return special[choice];
        if (choice < 160) return static_cast<float>(choice - 96) / 4.0f;  // -16 .. 16
        const uint32_t bits = Bits32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

    // A pixel count or size as a caller might pass it: mostly small, sometimes absurd.
    int32_t Size() {
        static const int32_t special[] = {0,     1,       2,     -1,    -100000,   8193,
                                          65536, 1 << 24, 46341, 16385, INT32_MAX, INT32_MIN};
        constexpr int count = sizeof(special) / sizeof(special[0]);
        const int choice = Byte();
        if (choice < count) return special[choice];
        return choice - count;  // 0 .. 243
    }

    int32_t Int32() { return static_cast<int32_t>(Bits32()); }

    QByteArray Rest() {
        const QByteArray rest(reinterpret_cast<const char*>(data_ + pos_),
                              static_cast<qsizetype>(size_ - pos_));
        pos_ = size_;
        return rest;
    }

    // The next length-prefixed piece (one byte of length), for inputs that hold several.
    QByteArray Piece() {
        const size_t length = std::min<size_t>(Byte(), size_ - pos_);
        const QByteArray piece(reinterpret_cast<const char*>(data_ + pos_),
                               static_cast<qsizetype>(length));
        pos_ += length;
        return piece;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace fuzz
