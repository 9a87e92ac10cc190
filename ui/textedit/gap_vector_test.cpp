/*
 * Applies the same 20,000 random edits to a GapVector and a std::vector and compares the size and
 * every element after each round, so a mistake in moving the gap shows up in the round that made
 * it.
 */
#include "ui/textedit/gap_vector.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace textedit {
namespace {

// Random inserts and erases against a plain vector; strings, because a
// string moved onto itself loses its text.
TEST(GapVector, KeepsOrderThroughRandomEdits) {
    // The fixed seed repeats the same edits on each run, so a reported round can be reached again.
    std::mt19937 random(1);
    GapVector<std::string> gap;
    std::vector<std::string> plain;
    for (int round = 0; round < 20000; ++round) {
        const int size = static_cast<int>(plain.size());
        // The range includes size itself, so inserting at the end is covered too.
        const int at = static_cast<int>(random() % static_cast<unsigned>(size + 1));
        const std::string value = std::to_string(round);
        switch (random() % 3) {
            case 0:
                gap.Insert(at, value);
                plain.insert(plain.begin() + at, value);
                break;
            case 1: {
                const int count = static_cast<int>(random() % 4);
                gap.InsertCopies(at, count, value);
                plain.insert(plain.begin() + at, static_cast<size_t>(count), value);
                break;
            }
            default: {
                // Cut to what lies behind at; at the end this erases nothing.
                const int count = std::min(static_cast<int>(random() % 4), size - at);
                gap.Erase(at, count);
                plain.erase(plain.begin() + at, plain.begin() + at + count);
                break;
            }
        }
        // Keeps the full comparison short and drags the gap back to the front.
        if (plain.size() > 300) {
            gap.Erase(0, 100);
            plain.erase(plain.begin(), plain.begin() + 100);
        }
        ASSERT_EQ(gap.Size(), static_cast<int>(plain.size()));
        for (int i = 0; i < gap.Size(); ++i)
            ASSERT_EQ(gap[i], plain[static_cast<size_t>(i)]) << "round " << round;
    }
}

}  // namespace
}  // namespace textedit
