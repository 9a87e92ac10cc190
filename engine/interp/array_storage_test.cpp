/*
 * Checks dim, redim, origin and the string store directly on variable records, without running a
 * script. The Ref helpers build the references that compiled code would deliver, Cells and Strings
 * look into the raw block, and Raised turns a script error into its code. The tests free their
 * variables through ReleaseStorage, and the last one compares the heap before and after to show
 * that no block is lost.
 */
#include "engine/interp/array_storage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/engine_core.h"
#include "engine/interp/graph_test_support.h"

namespace engine::interp {
namespace {

using testing::MakeVariable;
using testing::NewStringVariable;
using testing::ReleaseStorage;

// Gives the code of the ScriptError that work raised, or nullopt when it returned normally. Other
// exceptions pass through and fail the test.
std::optional<int32_t> Raised(const std::function<void()>& work) {
    try {
        work();
    } catch (const ScriptError& e) {
        return e.code();
    }
    return std::nullopt;
}

// The three overloads differ in indexCount, which alone tells a written index from an unwritten
// one; the zeros only fill the unused places.
VariableReference Ref(VariableEntry& variable) {
    return {&variable, 0, {0, 0}};
}
VariableReference Ref(VariableEntry& variable, int32_t first) {
    return {&variable, 1, {first, 0}};
}
VariableReference Ref(VariableEntry& variable, int32_t first, int32_t second) {
    return {&variable, 2, {first, second}};
}

// The pointer holds until the next dim or redim that replaces the block, so the tests call this
// anew each time.
uint32_t* Cells(VariableEntry& variable) {
    return static_cast<uint32_t*>(variable.data);
}
StringCell* Strings(VariableEntry& variable) {
    return static_cast<StringCell*>(variable.data);
}

// A copy of text in a block of its own, as a store leaves it.
char* Block(const char* text) {
    const auto length = static_cast<int32_t>(std::strlen(text));
    auto* block = static_cast<char*>(AllocateOrRaise(length + 1));
    std::memcpy(block, text, static_cast<size_t>(length));
    return block;
}

// With both origins at -1 the indexes count from 1, the same state that SetOrigins leaves when no
// origin is written.
VariableEntry NewNumber() {
    VariableEntry variable = MakeVariable(kVariableNumber);
    variable.origin1 = -1;
    variable.origin2 = -1;
    return variable;
}

TEST(Dim, MakesZeroedArraysOfAtLeastOneCellPerExtent) {
    struct Case {
        const char* name;
        // A function rather than a finished reference, because the number and the string variable
        // it must point to are created inside the loop.
        VariableReference (*reference)(VariableEntry&);
        int32_t columns;
        int32_t rows;
    };
    const Case cases[] = {
        {"no index", [](VariableEntry& v) { return Ref(v); }, 1, 1},
        {"0", [](VariableEntry& v) { return Ref(v, 0); }, 1, 1},
        {"-5", [](VariableEntry& v) { return Ref(v, -5); }, 1, 1},
        {"10", [](VariableEntry& v) { return Ref(v, 10); }, 10, 1},
        {"3, 4", [](VariableEntry& v) { return Ref(v, 3, 4); }, 3, 4},
        {"0, -2", [](VariableEntry& v) { return Ref(v, 0, -2); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VariableEntry number = NewNumber();
        // A scalar value from before the dim must not turn up in the new cells, which are all
        // expected to be 0.
        number.value = 9;
        DimensionArray(c.reference(number));
        EXPECT_NE(number.flags & kVariableArray, 0u);
        EXPECT_EQ(number.dimension1, c.columns);
        EXPECT_EQ(number.dimension2, c.rows);
        EXPECT_EQ(number.origin1, -1);
        for (int32_t i = 0; i < c.columns * c.rows; ++i) EXPECT_EQ(Cells(number)[i], 0u);
        ReleaseStorage(number);

        // Strings keep the counts swapped: rows are the strings.
        VariableEntry text = NewStringVariable();
        DimensionArray(c.reference(text));
        // For "3, 4" the number has dimension1 3 and dimension2 4, while the string has 4 and 3.
        EXPECT_EQ(text.dimension1, c.rows);
        EXPECT_EQ(text.dimension2, c.columns);
        // Looks at the very last cell, so the zero fill must reach the end of the block.
        EXPECT_EQ(Strings(text)[c.columns * c.rows - 1].text, nullptr);
        ReleaseStorage(text);
    }
}

TEST(Dim, ARepeatedDimKeepsNumbersButEmptiesAOneIndexStringArray) {
    VariableEntry number = NewNumber();
    DimensionArray(Ref(number, 4, 2));
    void* const block = number.data;
    // Cell 7 is the last of the 4 x 2 = 8 cells.
    Cells(number)[7] = 42;
    // The counts match the stored ones, so the dim returns early. The same block address and the
    // surviving 42 show that nothing was rebuilt.
    DimensionArray(Ref(number, 4, 2));
    EXPECT_EQ(number.data, block);
    EXPECT_EQ(Cells(number)[7], 42u);
    ReleaseStorage(number);

    VariableEntry text = NewStringVariable();
    DimensionArray(Ref(text, 10));
    EXPECT_EQ(text.dimension1, 1);
    EXPECT_EQ(text.dimension2, 10);
    Strings(text)[3].text = Block("kept?");
    Strings(text)[3].length = 5;
    // The request is 10 x 1 but the array is stored as 1 x 10, so the early return does not apply.
    // The old text is freed and its row comes back empty.
    DimensionArray(Ref(text, 10));
    EXPECT_EQ(text.dimension1, 1);
    EXPECT_EQ(text.dimension2, 10);
    EXPECT_EQ(Strings(text)[3].text, nullptr);
    ReleaseStorage(text);
}

TEST(Redim, KeepsWhatFitsAndZeroesTheRest) {
    VariableEntry number = NewNumber();
    DimensionArray(Ref(number, 10));
    for (uint32_t i = 0; i < 10; ++i) Cells(number)[i] = i + 1;
    // Shrinking drops the values 6 to 10 for good. Growing to 8 afterwards must show zeros there,
    // not the old numbers.
    RedimensionArray(Ref(number, 5));
    ASSERT_EQ(number.dimension1, 5);
    EXPECT_EQ(Cells(number)[0], 1u);
    EXPECT_EQ(Cells(number)[4], 5u);
    RedimensionArray(Ref(number, 8));
    ASSERT_EQ(number.dimension1, 8);
    const uint32_t grown[] = {1, 2, 3, 4, 5, 0, 0, 0};
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(Cells(number)[i], grown[i]) << i;
    ReleaseStorage(number);

    // Two extents: each kept row keeps its first cells in place.
    VariableEntry grid = NewNumber();
    DimensionArray(Ref(grid, 3, 2));
    for (uint32_t i = 0; i < 6; ++i) Cells(grid)[i] = 10 + i;  // rows 10 11 12 / 13 14 15
    // From 3 columns and 2 rows to 2 columns and 3 rows: each old row loses its third value, 13
    // moves from cell 3 to cell 2, and the third row is new.
    RedimensionArray(Ref(grid, 2, 3));
    const uint32_t regrid[] = {10, 11, 13, 14, 0, 0};
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Cells(grid)[i], regrid[i]) << i;
    ReleaseStorage(grid);

    // A scalar becomes an array of zeros.
    VariableEntry scalar = NewNumber();
    scalar.value = 5;
    // The 5 sits in the variable's value word and not in a block, so redim finds no old cells to
    // copy.
    RedimensionArray(Ref(scalar, 3));
    EXPECT_EQ(scalar.dimension1, 3);
    EXPECT_EQ(Cells(scalar)[0], 0u);
    ReleaseStorage(scalar);
}

TEST(Redim, StringsMoveWithTheirRows) {
    VariableEntry text = NewStringVariable();
    DimensionArray(Ref(text, 4));
    const char* const words[] = {"one", "two", "three", "four"};
    for (int32_t i = 0; i < 4; ++i) Strings(text)[i].text = Block(words[i]);
    // Remembers the address itself, since comparing the characters could not tell a moved text
    // from a copied one.
    char* const second = Strings(text)[1].text;
    // Rows 3 and 4 no longer fit, so their texts are freed here. The later growth to 3 must give a
    // null text instead of "three".
    RedimensionArray(Ref(text, 2));
    ASSERT_EQ(text.dimension2, 2);
    EXPECT_EQ(Strings(text)[1].text, second);  // moved, not copied
    RedimensionArray(Ref(text, 3));
    EXPECT_STREQ(Strings(text)[0].text, "one");
    EXPECT_STREQ(Strings(text)[1].text, "two");
    EXPECT_EQ(Strings(text)[2].text, nullptr);
    ReleaseStorage(text);
}

// A refused size must raise before anything is freed. Dim and redim are tried one after the other
// on the same variable, so the second also shows that the first left it usable.
TEST(Dim, ASizeTheAllocatorCannotTakeRaises1AndLeavesTheVariable) {
    struct Case {
        const char* name;
        bool string;
        int32_t first;
        int32_t second;
    };
    const Case cases[] = {
        {"numbers past 32 bits", false, 100000, 100000},
        {"numbers of 2^31 bytes", false, 1 << 29, 1},
        {"strings of 2^31 bytes", true, 1 << 27, 1},
        {"strings past 32 bits", true, INT32_MAX, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VariableEntry variable = c.string ? NewStringVariable() : NewNumber();
        // Gives the variable a small array first, so that there is a block and a pair of counts to
        // find unchanged afterwards.
        DimensionArray(Ref(variable, 2));
        void* const block = variable.data;
        const int32_t columns = variable.dimension1;
        const int32_t rows = variable.dimension2;
        EXPECT_EQ(Raised([&] { DimensionArray(Ref(variable, c.first, c.second)); }), 1);
        EXPECT_EQ(Raised([&] { RedimensionArray(Ref(variable, c.first, c.second)); }), 1);
        EXPECT_EQ(variable.data, block);
        EXPECT_EQ(variable.dimension1, columns);
        EXPECT_EQ(variable.dimension2, rows);
        ReleaseStorage(variable);
    }
}

TEST(Origin, MovesWhereEachIndexStarts) {
    VariableEntry number = NewNumber();
    DimensionArray(Ref(number, 3, 2));
    for (uint32_t i = 0; i < 6; ++i) Cells(number)[i] = i;
    // Index 0 plus origin -1 is position -1, which lies outside the array.
    EXPECT_EQ(Raised([&] { ElementAddress(Ref(number, 0)); }), 50);
    // Less the origins this is column 0 of row 1, and with 3 columns to a row that is cell 3.
    EXPECT_EQ(ElementAddress(Ref(number, 1, 2)), &Cells(number)[3]);

    // Only the first origin is written, so the second falls back to 1 and is stored as -1.
    SetOrigins(Ref(number, 0));
    EXPECT_EQ(number.origin1, 0);
    EXPECT_EQ(number.origin2, -1);
    EXPECT_EQ(ElementAddress(Ref(number, 0, 1)), &Cells(number)[0]);
    // The first index now counts from 0 and the second still from 1: column 2 of row 1 is cell 3 +
    // 2 = 5.
    EXPECT_EQ(ElementAddress(Ref(number, 2, 2)), &Cells(number)[5]);
    // Column 3 is one past the last of the three columns 0 to 2.
    EXPECT_EQ(Raised([&] { ElementAddress(Ref(number, 3, 1)); }), 50);

    // One index lies in row 0 whatever the second origin is.
    SetOrigins(Ref(number, 0, 7));
    EXPECT_EQ(ElementAddress(Ref(number, 2)), &Cells(number)[2]);
    ReleaseStorage(number);

    // For strings the first index is the string number: origin B.
    VariableEntry text = NewStringVariable();
    DimensionArray(Ref(text, 3));
    // A single origin moves the string number, so it lands in origin2, and origin1 keeps the
    // default for character positions.
    SetOrigins(Ref(text, 0));
    EXPECT_EQ(text.origin2, 0);
    EXPECT_EQ(text.origin1, -1);
    EXPECT_EQ(ElementAddress(Ref(text, 0)), &Strings(text)[0]);
    ReleaseStorage(text);
}

// Goes the way a script store goes: ElementAddress leaves the character position in the cell, and
// StoreString uses it and clears it.
TEST(StoreString, AtACharacterPositionKeepsThatManyOldCharacters) {
    struct Case {
        const char* old;
        int32_t index;  // the second index, with the default origin A of -1
        const char* stored;
        const char* want;
    };
    const Case cases[] = {
        {"abcdef", 3, "XY", "abXY"},  // k = 2
        {"abcdef", 1, "XY", "XY"},    // k = 0 replaces
        {"abc", 4, "XY", "abcXY"},    // k = 3, the whole old text
        {"abc", 9, "XY", "abcXY"},    // beyond the old text: what there is
        {"", 3, "XY", "XY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.old) + " at " + std::to_string(c.index));
        VariableEntry text = NewStringVariable();
        DimensionArray(Ref(text, 3));
        StringCell& two = Strings(text)[1];
        // An empty old text leaves the cell's pointer null, which covers the store into a string
        // that never had a text.
        if (*c.old != '\0') {
            two.text = Block(c.old);
            two.length = static_cast<int32_t>(std::strlen(c.old));
        }
        // String 2 is row 1. The second index less 1 becomes the cell's position, so index 3 keeps
        // the two characters "ab".
        auto* cell = static_cast<StringCell*>(ElementAddress(Ref(text, 2, c.index)));
        ASSERT_EQ(cell, &two);
        StoreString(*cell, cell->position, c.stored);
        EXPECT_STREQ(two.text, c.want);
        EXPECT_EQ(two.length, static_cast<int32_t>(std::strlen(c.want)));
        EXPECT_EQ(two.position, 0);
        ReleaseStorage(text);
    }

    // A character position before the string's start has no storage.
    VariableEntry text = NewStringVariable();
    // Character index 0 plus origin -1 is negative, so the lookup raises before any store can
    // happen.
    EXPECT_EQ(Raised([&] { ElementAddress(Ref(text, 1, 0)); }), 50);
    ReleaseStorage(text);
}

TEST(StoreString, ANewVariablesCellReadsEmptyBeyondItsText) {
    // A new string variable's cell claims a length but holds only zeros.
    VariableEntry text = NewStringVariable();
    StringCell& cell = Strings(text)[0];
    cell.length = 256;
    cell.text = static_cast<char*>(AllocateOrRaise(1024));
    // Position 3 lies within the claimed length of 256, so only the NUL at the very start stops
    // the copy. Nothing is kept and the result is "XY".
    StoreString(cell, 3, "XY");
    EXPECT_STREQ(cell.text, "XY");
    EXPECT_EQ(cell.length, 2);
    ReleaseStorage(text);
}

TEST(ArrayStorage, StoresDimsAndRedimsLeaveNoBlockBehind) {
    // Taken before the first variable exists, so each block made below must be gone again at the
    // final comparison.
    const std::optional<size_t> before = testing::LiveHeapBytes();
    if (!before) GTEST_SKIP() << "this build cannot measure the heap";
    {
        VariableEntry text = NewStringVariable();
        StoreString(Strings(text)[0], 0, "first");
        // Keeps "fir" and gives "firsecond", so this store has to free the old text after copying
        // from it.
        StoreString(Strings(text)[0], 3, "second");
        StoreString(Strings(text)[0], 0, "third");
        DimensionArray(Ref(text, 6));
        for (int32_t i = 0; i < 6; ++i) StoreString(Strings(text)[i], 0, "row");
        // Four of the six rows are cut off, and their texts must be freed along with the old
        // block.
        RedimensionArray(Ref(text, 2));
        RedimensionArray(Ref(text, 4));
        StoreString(Strings(text)[3], 0, "again");
        DimensionArray(Ref(text, 4));  // a one-index string dim always rebuilds
        StoreString(Strings(text)[0], 0, "last");
        ReleaseStorage(text);

        VariableEntry number = NewNumber();
        DimensionArray(Ref(number, 10));
        // Goes from 10 x 1 to 3 x 3 and then on to 2 x 1, so that both redim and dim replace an
        // existing numeric block.
        RedimensionArray(Ref(number, 3, 3));
        DimensionArray(Ref(number, 2));
        ReleaseStorage(number);
    }
    EXPECT_EQ(testing::LiveHeapBytes(), before);
}

}  // namespace
}  // namespace engine::interp
