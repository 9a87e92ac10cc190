// CopyMemory and FillMemory: their argument rules, the choice of loop, and
// every loop checked against memcpy and memset on sizes and misalignments
// that cross each of the loops' thresholds.
#if defined(_WIN32)
// Included first on purpose: this file then shows that support.h still
// declares and calls our routines after the system's CopyMemory and
// FillMemory macros are defined.
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/support/copy_variants.h"
#include "engine/support/support.h"

namespace support {
namespace {

using Byte = unsigned char;

// Gives a test its own feature byte and puts the module's back afterwards.
class FeatureScope {
public:
    // The member initialiser saves the old byte before the body overwrites it; in the other order
    // the destructor would put back the test's own value.
    explicit FeatureScope(std::uint8_t features) : saved_(processorFeatures) { processorFeatures = features; }
    ~FeatureScope() { processorFeatures = saved_; }
    // Not copyable, because a second scope holding the same saved byte would restore it a second
    // time, possibly over a value set in between.
    FeatureScope(const FeatureScope&) = delete;
    FeatureScope& operator=(const FeatureScope&) = delete;

private:
    std::uint8_t saved_;
};

// Serves twice: as the width of the band checked on each side of the destination, and as the
// distance the destination keeps from the start of its store so that the front band exists.
constexpr std::size_t kGuardBytes = 64;
constexpr Byte kGuard = 0x5A;

// A destination placed at a chosen distance from a 64-byte boundary, with
// guard bytes on both sides, and a source placed the same way, filled with
// bytes that repeat at no power-of-two period.
class CopyFixture {
public:
    // The 128 spare bytes pay for alignment: at most 63 bytes to reach the boundary plus the
    // offset. With offset 15 the destination starts at most 64 + 63 + 15 = 142 bytes in, so its
    // data and rear guard end by count + 206, inside the count + 256 allocated. Offsets above 65
    // would no longer fit.
    CopyFixture(std::size_t count, std::size_t destinationOffset, std::size_t sourceOffset)
        : count_(count), destinationStore_(count + 2 * kGuardBytes + 128, kGuard), sourceStore_(count + 128) {
        destination_ = AlignedAt(destinationStore_.data() + kGuardBytes, destinationOffset);
        source_ = AlignedAt(sourceStore_.data(), sourceOffset);
        // The seed depends on count and source offset alone, so a failing case produces the same
        // bytes on every run.
        std::uint32_t state = static_cast<std::uint32_t>(count * 2654435761u + sourceOffset);
        for (std::size_t i = 0; i < count; ++i) {
            state = state * 1664525u + 1013904223u;
            // Takes the top byte because the low bits of such a generator cycle quickly: the
            // lowest byte repeats every 256 steps, which would hide a block copied from 256 bytes
            // too far along.
            source_[i] = static_cast<Byte>(state >> 24);
            // Every byte the copy fails to write differs from what it should be.
            destination_[i] = static_cast<Byte>(~source_[i]);
        }
    }

    Byte* destination() { return destination_; }
    const Byte* source() const { return source_; }
    std::int32_t count() const { return static_cast<std::int32_t>(count_); }

    ::testing::AssertionResult CopiedExactly() const {
        // Compares byte by byte rather than with memcmp so that the failure names the first wrong
        // index, which shows which part of a loop went astray.
        for (std::size_t i = 0; i < count_; ++i) {
            if (destination_[i] != source_[i]) {
                return ::testing::AssertionFailure() << "byte " << i << " of " << count_ << " is "
                                                     << int{destination_[i]} << ", wants " << int{source_[i]};
            }
        }
        return GuardsIntact();
    }

    ::testing::AssertionResult FilledExactly(Byte value) const {
        for (std::size_t i = 0; i < count_; ++i) {
            if (destination_[i] != value) {
                return ::testing::AssertionFailure() << "byte " << i << " of " << count_ << " is "
                                                     << int{destination_[i]} << ", wants " << int{value};
            }
        }
        return GuardsIntact();
    }

    ::testing::AssertionResult Untouched() const {
        // Relies on the constructor having stored the complement of each source byte: where the
        // source holds 0x3C, an unwritten destination still holds 0xC3.
        for (std::size_t i = 0; i < count_; ++i) {
            if (destination_[i] != static_cast<Byte>(~source_[i])) {
                return ::testing::AssertionFailure() << "byte " << i << " was written";
            }
        }
        return GuardsIntact();
    }

private:
    // The outer % 64 turns a padding of 64 into 0 for a start that is already aligned. A start 16
    // bytes past a boundary with offset 3 moves by 48 + 3 = 51 bytes.
    static Byte* AlignedAt(Byte* start, std::size_t offset) {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(start);
        return start + ((64 - address % 64) % 64) + offset;
    }

    ::testing::AssertionResult GuardsIntact() const {
        // One index walks outwards on both sides: i = 1 checks the byte just before the
        // destination and the byte at count_, the first one past the end; i = 64 checks the
        // outermost pair.
        for (std::size_t i = 1; i <= kGuardBytes; ++i) {
            if (destination_[-static_cast<std::ptrdiff_t>(i)] != kGuard) {
                return ::testing::AssertionFailure() << "wrote " << i << " bytes before the destination";
            }
            if (destination_[count_ + i - 1] != kGuard) {
                return ::testing::AssertionFailure() << "wrote byte " << i - 1 << " past the end";
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::size_t count_;
    std::vector<Byte> destinationStore_;
    std::vector<Byte> sourceStore_;
    // Both pointers lead into the stores above, so neither vector may be resized once the
    // constructor has set them.
    Byte* destination_ = nullptr;
    Byte* source_ = nullptr;
};

// Counts on both sides of every threshold of the loops. The fast copy first
// moves up to 15 bytes to align the destination, so the block thresholds are
// also approached with a count one alignment step above them.
std::vector<std::size_t> CountsAcrossThresholds() {
    std::vector<std::size_t> counts;
    // Starts at 1, since counts of zero or less are tried through CopyMemory and FillMemory.
    // Running to 80 gives every remainder modulo 64 at least once.
    for (std::size_t n = 1; n <= 80; ++n) counts.push_back(n);
    const std::size_t kBlock = kCopyBlockBytes;
    for (std::size_t n : {127, 128, 129, 575, 576, 640, 1000, 4095}) counts.push_back(n);
    for (std::size_t n :
         {kBlockCopyMinBytes - 1, kBlockCopyMinBytes, kBlockCopyMinBytes + 1, kBlockCopyMinBytes + 77}) {
        counts.push_back(n);
    }
    // The steps above each threshold allow for the bytes spent on alignment. A destination at +1
    // uses up 15, so blocks * kBlock + 15 leaves exactly the threshold, while + 16 + 63 leaves at
    // least 64 bytes beyond it whatever the offset.
    for (std::size_t blocks : {std::size_t{kStreamingMinBlocks}, std::size_t{kChunkedMinBlocks}}) {
        for (std::size_t n : {blocks * kBlock - 1, blocks * kBlock, blocks * kBlock + 1, blocks * kBlock + 15,
                              blocks * kBlock + 16 + 63}) {
            counts.push_back(n);
        }
    }
    // Two whole chunks, then a part chunk of 5 blocks and a tail of 37 bytes.
    counts.push_back((kChunkedMinBlocks + 2 * kChunkBlocks + 5) * kBlock + 37);
    // The last count before three chunks fit exactly, then exactly.
    counts.push_back((kChunkedMinBlocks + 3 * kChunkBlocks) * kBlock - 1);
    counts.push_back((kChunkedMinBlocks + 3 * kChunkBlocks) * kBlock);
    return counts;
}

struct Misalignment {
    std::size_t destination;
    std::size_t source;
};
// Equal pairs such as {7, 7} become aligned together. Unequal ones do not: for {3, 9}, 13 bytes
// bring the destination to 16 but the source to 22, so the rest is read from an unaligned address.
constexpr Misalignment kMisalignments[] = {{0, 0}, {0, 5}, {1, 0}, {3, 9}, {7, 7}, {8, 1}, {13, 2}, {15, 15}};

using CopyLoop = void (*)(Byte*, const Byte*, std::int32_t);
struct NamedCopyLoop {
    const char* name;
    CopyLoop copy;
};
// Called directly, not through CopyMemory, so each loop also meets counts it would not be chosen
// for, such as a 1-byte BlockCopy.
constexpr NamedCopyLoop kCopyLoops[] = {{"plain", PlainCopy}, {"block", BlockCopy}, {"fast", FastCopy}};

TEST(CopyLoops, WriteTheBytesMemcpyWritesAcrossEveryThreshold) {
    const std::vector<std::size_t> counts = CountsAcrossThresholds();
    for (const NamedCopyLoop& loop : kCopyLoops) {
        for (const Misalignment& m : kMisalignments) {
            // A fresh fixture for each combination keeps one copy's result from passing for the
            // next one's. ASSERT stops at the first mismatch, which avoids a flood of reports from
            // 2520 copies.
            for (std::size_t count : counts) {
                CopyFixture f(count, m.destination, m.source);
                loop.copy(f.destination(), f.source(), f.count());
                ASSERT_TRUE(f.CopiedExactly()) << loop.name << " copy of " << count << " bytes, destination +"
                                               << m.destination << ", source +" << m.source;
            }
        }
    }
}

TEST(CopyMemory, ReturnsNullAndCopiesNothingForNullOrEmptyArguments) {
    struct Case {
        const char* what;
        bool nullDestination;
        bool nullSource;
        std::int32_t count;
    };
    // The null cases use a count of 16, which fits the fixture, so only the null can cause the
    // refusal. The negative counts would become enormous if converted to an unsigned size before
    // being checked.
    const Case cases[] = {
        {"null destination", true, false, 16}, {"null source", false, true, 16},
        {"both null", true, true, 16},         {"count 0", false, false, 0},
        {"negative count", false, false, -1},  {"most negative count", false, false, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyFixture f(16, 0, 0);
        EXPECT_EQ(CopyMemory(c.nullDestination ? nullptr : f.destination(),
                             c.nullSource ? nullptr : f.source(), c.count),
                  nullptr);
        EXPECT_TRUE(f.Untouched());
    }
}

TEST(CopyMemory, CopiesWithEveryFeatureSetAndReturnsTheDestination) {
    // No flag, each flag alone, then all three. The counts below include 32768, where flag 0x01
    // alone switches from the plain to the block loop.
    for (std::uint8_t features : std::to_array<std::uint8_t>({0x00, 0x01, 0x02, 0x04, 0x07})) {
        FeatureScope scope(features);
        for (std::size_t count :
             {std::size_t{1}, std::size_t{63}, std::size_t{4099}, std::size_t{32768}, std::size_t{70001}}) {
            SCOPED_TRACE(::testing::Message() << "features " << int{features} << ", " << count << " bytes");
            CopyFixture f(count, 3, 1);
            EXPECT_EQ(CopyMemory(f.destination(), f.source(), f.count()), f.destination());
            EXPECT_TRUE(f.CopiedExactly());
        }
    }
}

TEST(CopyMemory, ChoosesItsLoopByFeaturesAndCount) {
    struct Case {
        std::uint8_t features;
        std::int32_t count;
        CopyVariant want;
    };
    // Flag 0x02 or 0x04 selects the fast loop at any count and outranks 0x01, as 0x03 and 0x05
    // show. Flag 0x01 alone selects the block loop, and only from 32768 bytes on.
    const Case cases[] = {
        {0x00, 1, CopyVariant::kPlain},       {0x00, 1 << 20, CopyVariant::kPlain},
        {0x01, 32767, CopyVariant::kPlain},   {0x01, 32768, CopyVariant::kBlock},
        {0x01, 1 << 20, CopyVariant::kBlock}, {0x02, 1, CopyVariant::kFast},
        {0x04, 1, CopyVariant::kFast},        {0x03, 1 << 20, CopyVariant::kFast},
        {0x05, 32768, CopyVariant::kFast},    {0x07, 100, CopyVariant::kFast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "features " << int{c.features} << ", " << c.count << " bytes");
        EXPECT_EQ(ChooseCopyVariant(c.features, c.count), c.want);
    }
}

using FillLoop = void (*)(Byte*, Byte, std::int32_t);
struct NamedFillLoop {
    const char* name;
    FillLoop fill;
};
constexpr NamedFillLoop kFillLoops[] = {{"plain", PlainFill}, {"wide", WideFill}};

TEST(FillLoops, WriteTheBytesMemsetWrites) {
    std::vector<std::size_t> counts;
    for (std::size_t n = 1; n <= 40; ++n) counts.push_back(n);
    for (std::size_t n : {63, 64, 65, 4095, 70001}) counts.push_back(n);
    for (const NamedFillLoop& loop : kFillLoops) {
        for (std::size_t offset : {0, 1, 3, 8, 15}) {
            // 0x80 and 0xFF have the top bit set, so a loop that widened the byte as a signed
            // number would be caught: 0x80 would become 0xFFFFFF80 and spoil the neighbouring
            // bytes.
            for (Byte value : {Byte{0x00}, Byte{0x80}, Byte{0xFF}, Byte{0x3C}}) {
                for (std::size_t count : counts) {
                    CopyFixture f(count, offset, 0);
                    loop.fill(f.destination(), value, f.count());
                    ASSERT_TRUE(f.FilledExactly(value)) << loop.name << " fill of " << count << " bytes, +"
                                                        << offset << ", value " << int{value};
                }
            }
        }
    }
}

TEST(FillMemory, FillsWithTheLowByteOfTheValueWithEitherFeatureSet) {
    for (std::uint8_t features : std::to_array<std::uint8_t>({0x00, 0x01})) {
        FeatureScope scope(features);
        SCOPED_TRACE(::testing::Message() << "features " << int{features});
        CopyFixture f(37, 1, 0);
        // 0x1A7 has a bit above the low byte. Spread over four bytes without masking, 0x1A7 *
        // 0x01010101 gives 0xA8A8A8A7 in 32 bits, so the carry would show up as 0xA8 bytes.
        EXPECT_EQ(FillMemory(f.destination(), 0x1A7, f.count()), f.destination());
        EXPECT_TRUE(f.FilledExactly(0xA7));
    }
}

TEST(FillMemory, WritesNothingForANullDestinationOrAnEmptyCount) {
    EXPECT_EQ(FillMemory(nullptr, 0, 16), nullptr);
    for (std::int32_t count : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(count);
        CopyFixture f(16, 0, 0);
        // Unlike CopyMemory, which answers null for an empty count, FillMemory still returns the
        // destination here. Callers cannot treat the two results alike.
        EXPECT_EQ(FillMemory(f.destination(), 0, count), f.destination());
        EXPECT_TRUE(f.Untouched());
    }
}

// A stand-in for ProcessorGetFeatures that reports the features listed here.
std::vector<std::int32_t> presentFeatures;
// ProcessorFeatureFlags takes a plain function pointer, which cannot carry state, so the list of
// present features has to live outside the function.
std::int32_t QueryPresent(std::int32_t feature) {
    for (std::int32_t present : presentFeatures) {
        if (present == feature) return 7;  // any non-zero answer means present
    }
    return 0;
}

TEST(ProcessorFeatureFlags, SetsOneFlagForEachOfTheThreeFeatures) {
    struct Case {
        std::vector<std::int32_t> present;
        std::uint8_t want;
    };
    // The flags combine by OR: features 1 and 6 give 0x01 | 0x04 = 0x05. The last case lists only
    // neighbouring numbers, which must set nothing.
    const Case cases[] = {
        {{}, 0x00},     {{1}, 0x01},       {{3}, 0x02},          {{6}, 0x04},
        {{1, 6}, 0x05}, {{1, 3, 6}, 0x07}, {{2, 4, 5, 7}, 0x00},
    };
    for (const Case& c : cases) {
        // Has to be set before the call below, because QueryPresent reads the list each time it is
        // asked.
        presentFeatures = c.present;
        SCOPED_TRACE(::testing::Message() << "want " << int{c.want});
        EXPECT_EQ(ProcessorFeatureFlags(QueryPresent), c.want);
    }
    // Empties the shared list so that the last case's features do not carry over to a later user
    // of QueryPresent.
    presentFeatures.clear();
}

}  // namespace
}  // namespace support
