// The class table, the instruction tables, the link pass and the named
// services, as hosts read them in the state block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/registry/registry.h"
#include "engine/registry/registry_test_support.h"

namespace {

using namespace engine::registry;
using registry_test::FreshState;

// The tests store and compare this handler's address but do not call it, so its result has no
// effect on them.
PqWord Nothing(const PqWord*) {
    return 0;
}

// Copies no text: name and signature stay the caller's pointers, and the registry's entries keep
// those pointers too. A string built at run time must therefore outlive the last read of the
// tables. Flags left at 0 ask nothing of a class, so a global row built that way fits whatever
// flags the class has.
InstructionDef Row(const char* name, const char* signature, uint32_t requiredFlags = 0,
                   uint32_t requiredFlags2 = 0) {
    return InstructionDef{
        name, 0, requiredFlags, requiredFlags2, signature, kPqInstructionFunction, kPqTypeInteger, Nothing};
}

// The class names in table order, read the way the editor reads them: up to
// the first null name.
std::vector<std::string> ClassNamesToTheEnd(const EngineState& state) {
    std::vector<std::string> names;
    // Leaves classCount out on purpose: a missing zeroed entry after the last class would show as
    // extra names or a read beyond the table. A null table, as after a release, gives an empty
    // result.
    for (const ClassEntry* entry = state.classes; entry != nullptr && entry->name != nullptr; ++entry) {
        names.emplace_back(entry->name);
    }
    return names;
}

// A class's instructions after the link pass, as "name(signature)".
std::vector<std::string> Listed(const ClassEntry& cls) {
    std::vector<std::string> listed;
    for (int32_t i = 0; i < cls.listCount; ++i) {
        // A slot holds an index before LinkInstructions and an address after it, so calling this
        // on an unlinked class would follow a small number as a pointer.
        const InstructionEntry* entry = cls.instructionList[i].entry;
        listed.push_back(std::string(entry->name) + "(" + entry->signature + ")");
    }
    // The end mark sits at listCount, not at the capacity: with three rows, slot 3 must be null.
    // EXPECT is used because gtest's ASSERT macros cannot return from a function that yields a
    // value.
    if (cls.instructionList != nullptr) {
        EXPECT_EQ(cls.instructionList[cls.listCount].entry, nullptr) << "the list ends at a zero slot";
    } else {
        EXPECT_EQ(cls.listCount, 0) << "an empty list is null";
    }
    return listed;
}

// Compares names with case intact, unlike the registry, so callers pass the spelling the class was
// registered with. The result points into the class table and goes stale when a later class shifts
// the entries or the registry is released.
const ClassEntry* FindClass(const EngineState& state, const char* name) {
    for (int32_t i = 0; i < state.classCount; ++i) {
        if (std::string(state.classes[i].name) == name) return &state.classes[i];
    }
    return nullptr;
}

// The tests compare exact counts and capacities in State(), so they depend on starting with an
// empty registry.
class ClassTable : public FreshState {};

TEST_F(ClassTable, KeepsClassesSortedWithLettersFoldedAndReturnsTheRegisteredOneForTheSameName) {
    // "_under" pins down which way letters fold: '_' is 95, below 'a' at 97 but above 'A' at 65,
    // so it sorts first only with letters folded to lower case. "Alpha" and "alpha2" check that a
    // name comes before a longer one it begins.
    const char* const names[] = {"time", "Alpha", "beta", "Zeta", "_under", "MESH", "alpha2"};
    for (const char* name : names) {
        const ClassDef def = {name, 0, 0, 0, nullptr, nullptr, nullptr};
        ASSERT_NE(AddClass(&def), nullptr) << name;
    }
    EXPECT_EQ(ClassNamesToTheEnd(State()),
              (std::vector<std::string>{"_under", "Alpha", "alpha2", "beta", "MESH", "time", "Zeta"}));
    EXPECT_EQ(State().classCount, 7);
    // Capacity moves in steps of 32, so seven classes already show a full step.
    EXPECT_EQ(State().classCapacity, 32);

    const ClassDef first = {"Track", 5, 0x4, 0x8, nullptr, nullptr, nullptr};
    ClassEntry* track = AddClass(&first);
    // Differs from the first definition in the name's case and in the other non-null fields, so a
    // second registration that overwrote the entry would be noticed in any of the checks below.
    const ClassDef again = {"TRACK", 9, 0x1, 0x2, nullptr, nullptr, nullptr};
    EXPECT_EQ(AddClass(&again), track);
    EXPECT_STREQ(track->name, "Track");
    EXPECT_EQ(track->reserved, 5);
    EXPECT_EQ(track->flags, 0x4u);
    EXPECT_EQ(track->flags2, 0x8u);
    EXPECT_EQ(State().classCount, 8);

    // A refused definition must leave the count at 8, where the duplicate left it too.
    const ClassDef unnamed = {nullptr, 0, 0, 0, nullptr, nullptr, nullptr};
    EXPECT_EQ(AddClass(&unnamed), nullptr);
    EXPECT_EQ(AddClass(nullptr), nullptr);
    EXPECT_EQ(State().classCount, 8);
}

TEST_F(ClassTable, The33rdClassGrowsTheTableTo64AndAZeroedEntry) {
    std::vector<std::string> names;
    // Starting at 100 gives the numbers equal length, so text order equals numeric order and names
    // can serve as the expected table order. Counting from 0 would put "Class10" before "Class2".
    for (int i = 0; i < 33; ++i) names.push_back(std::string("Class").append(std::to_string(100 + i)));
    std::vector<ClassDef> defs;
    // Runs after names is complete: the definitions point into its strings, and a vector that grew
    // later could move short strings and leave those pointers dangling.
    for (const std::string& name : names) defs.push_back({name.c_str(), 0, 0, 0, nullptr, nullptr, nullptr});

    for (int i = 0; i < 32; ++i) AddClass(&defs[static_cast<size_t>(i)]);
    EXPECT_EQ(State().classCapacity, 32);
    // With 32 of 32 places taken, entry 32 must still exist and be zero, so the block holds one
    // entry more than its capacity.
    EXPECT_EQ(State().classes[32].name, nullptr);

    AddClass(&defs[32]);
    EXPECT_EQ(State().classCount, 33);
    EXPECT_EQ(State().classCapacity, 64);
    EXPECT_EQ(ClassNamesToTheEnd(State()), names);
    const ClassEntry zero{};
    // Includes index 64, the extra entry beyond the new capacity. Comparing raw bytes covers the
    // callbacks, the list fields and the padding as well as the name.
    for (int i = 33; i <= 64; ++i) {
        EXPECT_EQ(std::memcmp(&State().classes[i], &zero, sizeof zero), 0) << "entry " << i;
    }
}

TEST_F(ClassTable, AClassDefIsCopiedWithItsCallbacks) {
    // Start and stop have the same signature, so swapping them in the copy would compile. Separate
    // functions let the comparisons tell them apart. Without captures the lambdas convert to plain
    // function pointers, and the casts below repeat that conversion.
    auto start = [] {};
    auto frame = [](int32_t) {};
    auto stop = [] {};
    const ClassDef def = {"Timer", 3, 0x10, 0x20, start, frame, stop};
    const ClassEntry* entry = AddClass(&def);
    EXPECT_EQ(entry->reserved, 3);
    EXPECT_EQ(entry->start, static_cast<PqClassStartFn>(start));
    EXPECT_EQ(entry->frame, static_cast<PqClassFrameFn>(frame));
    EXPECT_EQ(entry->stop, static_cast<PqClassStopFn>(stop));
    EXPECT_EQ(entry->listCount, 0);
    // The list block comes with a class's first instruction; until then readers must accept null.
    EXPECT_EQ(entry->instructionList, nullptr);
}

class InstructionTable : public FreshState {
protected:
    // The definition dies when this returns, which works because AddClass copies its fields; the
    // name pointer still has to outlive the entry. The returned address is a place in a sorted
    // table, so adding another class can leave it pointing at a different class or at an old
    // block.
    ClassEntry* NewClass(const char* name, uint32_t flags = 0, uint32_t flags2 = 0) {
        const ClassDef def = {name, 0, flags, flags2, nullptr, nullptr, nullptr};
        return AddClass(&def);
    }
};

TEST_F(InstructionTable, CountsSignatureLettersAndMarksStringArguments) {
    struct Case {
        const char* signature;
        int32_t argumentCount;
        uint32_t stringArguments;
    };
    // 32 letters is the longest signature accepted; the refusal test uses 33.
    const std::string longest(32, 'n');
    // Either case of a letter counts as one argument. The string mark is a flag, not a tally:
    // "hsS" has two string arguments among its three and still gives 1.
    const Case cases[] = {
        {"", 0, 0},
        {"n", 1, 0},
        {"nfs", 3, 1},
        {"S", 1, 1},
        {"NFHl", 4, 0},
        {"hsS", 3, 1},
        {longest.c_str(), 32, 0},
    };
    ClassEntry* cls = NewClass("Mesh");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        const InstructionDef row = Row("x", c.signature);
        ASSERT_EQ(AddInstruction(cls, &row), 1);
        // Rows are appended in registration order, so the one just added is last. Reusing the name
        // "x" is accepted because registration does not turn away repeated names.
        const InstructionEntry& entry = State().instructions[State().instructionCount - 1];
        EXPECT_EQ(entry.argumentCount, c.argumentCount);
        EXPECT_EQ(entry.stringArguments, c.stringArguments);
        EXPECT_EQ(entry.signature, c.signature) << "kept by pointer";
    }
}

// Hosts read every byte of a row: each of the three tables must hold the
// definition's fields and zeros elsewhere, before and after the table grows.
TEST_F(InstructionTable, EveryTableHoldsTheRowsFieldsAndZerosElsewhereAcrossGrowth) {
    ClassEntry* cls = NewClass("Mesh");
    const InstructionDef def = {"Turn",         7,      0x12, 0x340, "nS", kPqInstructionFunction,
                                kPqTypeInteger, Nothing};
    // A null signature and a null handler are both accepted, and the signature counts as having no
    // arguments. The -1 fills the reserved field's bits, so a copy that cut it short would show.
    const InstructionDef nullSignature = {"Stop", -1, 0, 0x1, nullptr, kPqInstructionFunction, 0, nullptr};
    // Built over zeroed bytes, so the padding compares too.
    InstructionEntry want;
    std::memset(&want, 0, sizeof want);
    want.name = def.name;
    want.reserved = def.reserved;
    want.requiredFlags = def.requiredFlags;
    want.requiredFlags2 = def.requiredFlags2;
    // Derived values, absent from the definition: "nS" has two letters, and its capital S sets the
    // string mark.
    want.stringArguments = kPqHasStringArguments;
    want.argumentCount = 2;
    want.signature = def.signature;
    want.kind = def.kind;
    want.resultType = def.resultType;
    want.handler = def.handler;
    InstructionEntry wantNull;
    // Fields not assigned afterwards are expected to be zero, including the argument count and the
    // string mark.
    std::memset(&wantNull, 0, sizeof wantNull);
    wantNull.name = nullSignature.name;
    wantNull.reserved = -1;
    wantNull.requiredFlags2 = 0x1;
    wantNull.kind = nullSignature.kind;

    constexpr int kRows = 40;  // past the first capacity of 32
    for (int i = 0; i < kRows; ++i) {
        // Alternating puts both kinds of row on both sides of the growth: rows 30 and 31 are
        // written before it, rows 32 and 33 after.
        const InstructionDef* row = i % 2 == 0 ? &def : &nullSignature;
        ASSERT_EQ(AddInstruction(cls, row), 1);
        ASSERT_EQ(AddGlobalInstruction(row), 1);
        ASSERT_EQ(AddInstructionByClassName("Mesh", row), 1);
    }
    const EngineState& state = State();
    for (int i = 0; i < kRows; ++i) {
        SCOPED_TRACE(i);
        const InstructionEntry& expected = i % 2 == 0 ? want : wantNull;
        for (const InstructionEntry* got : {&state.instructions[i], &state.globalInstructions[i],
                                            &state.namedInstructions[i].instruction}) {
            // The registry's own "" stands for a null signature.
            InstructionEntry bytes;
            // Works on a copy because the signature pointer has to be replaced before the byte
            // comparison: for a null signature the table holds a pointer where the expected row
            // holds null. The text is checked first, so the swap hides no wrong signature.
            std::memcpy(&bytes, got, sizeof bytes);
            EXPECT_STREQ(bytes.signature, i % 2 == 0 ? "nS" : "");
            bytes.signature = expected.signature;
            EXPECT_EQ(std::memcmp(&bytes, &expected, sizeof bytes), 0);
        }
        EXPECT_STREQ(state.namedInstructions[i].className, "Mesh");
    }
}

TEST_F(InstructionTable, RefusesRowsItCannotKeepAndRegistersNothingForThem) {
    ClassEntry* cls = NewClass("Mesh");
    // One letter over the limit of 32.
    const std::string tooLong(33, 'n');
    const InstructionDef longRow = Row("long", tooLong.c_str());
    const InstructionDef unnamed = Row(nullptr, "n");
    const InstructionDef good = Row("good", "n");

    EXPECT_EQ(AddInstruction(cls, &longRow), 0);
    EXPECT_EQ(AddInstruction(cls, &unnamed), 0);
    EXPECT_EQ(AddInstruction(cls, nullptr), 0);
    EXPECT_EQ(AddInstruction(nullptr, &good), 0);
    EXPECT_EQ(AddGlobalInstruction(&longRow), 0);
    EXPECT_EQ(AddInstructionByClassName("Mesh", &longRow), 0);
    EXPECT_EQ(AddInstructionByClassName(nullptr, &good), 0);
    EXPECT_EQ(AddInstructionByClassName("", &good), 0);
    // AddInstruction writes to the shared table and to the class's list, so a refusal has to leave
    // both untouched; listCount below covers the second.
    EXPECT_EQ(State().instructionCount, 0);
    EXPECT_EQ(State().globalInstructionCount, 0);
    EXPECT_EQ(State().namedInstructionCount, 0);
    EXPECT_EQ(cls->listCount, 0);
}

TEST_F(InstructionTable, RefusesAClassEntryThatMovedWhenALaterClassWasAdded) {
    // Ant takes index 0 and pushes Zebra to index 1, so this pointer then addresses Ant's entry
    // and zebra + 1 is the valid one.
    ClassEntry* zebra = NewClass("Zebra");
    // Sorted before it, so Zebra's entry moves up one place.
    NewClass("Ant");
    const InstructionDef row = Row("run", "");
    EXPECT_EQ(AddInstruction(zebra + 1, &row), 1) << "the entry in its new place";
    // Four bytes into an entry lies within the table but is not the start of a class, so a range
    // check alone would let it through.
    EXPECT_EQ(AddInstruction(reinterpret_cast<ClassEntry*>(reinterpret_cast<char*>(zebra) + 4), &row), 0);
    // This address is aligned to an entry and inside the block, yet no class lives there; the
    // limit is classCount, not capacity.
    EXPECT_EQ(AddInstruction(State().classes + State().classCount, &row), 0) << "the zeroed entry";
}

TEST_F(InstructionTable, ListsHoldIndexesUntilTheLinkPassAndGrowBy32) {
    ClassEntry* first = NewClass("First");
    const InstructionDef row = Row("a", "");
    AddInstruction(first, &row);
    ClassEntry* second = NewClass("Second");
    for (int i = 0; i < 33; ++i) ASSERT_EQ(AddInstruction(second, &row), 1);

    // Fetched again because adding Second may have moved the table; First sorts before it, so its
    // index is 0. The pointer to second stays good, as no class is added after it.
    first = &State().classes[0];
    EXPECT_EQ(first->instructionList[0].index, 0);
    EXPECT_EQ(second->listCount, 33);
    EXPECT_EQ(second->listCapacity, 64);
    // Indexes count through the table shared by the classes: First's row took 0, so Second's 33
    // rows run from 1 to 33.
    EXPECT_EQ(second->instructionList[0].index, 1);
    EXPECT_EQ(second->instructionList[32].index, 33);
    // Before linking, 0 is also a valid index, as First's own row shows, so listCount marks the
    // end of a list until the slots become addresses.
    EXPECT_EQ(second->instructionList[64].index, 0) << "the zero slot after the capacity";
    EXPECT_EQ(State().instructionCount, 34);
    EXPECT_EQ(State().instructionCapacity, 64);
    EXPECT_EQ(State().instructions[34].name, nullptr);

    LinkInstructions();
    // The link pass turns an index into the address of that row in place, keeping the slot's
    // position in the list.
    EXPECT_EQ(first->instructionList[0].entry, &State().instructions[0]);
    EXPECT_EQ(second->instructionList[32].entry, &State().instructions[33]);
}

// A plug-in registers hundreds of rows: the capacities still step by 32 as
// hosts read them, while most steps find their room already in the table's
// block. Every row must survive each step, and the entry after the capacity
// must stay zero, whether or not the table moved.
TEST_F(InstructionTable, HundredsOfRowsKeepEveryRowAndAZeroEndThroughEachGrowth) {
    // Completed before rows are built from it, since the table keeps pointers into these strings.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) names.push_back(std::string("row").append(std::to_string(i)));
    ClassEntry* cls = NewClass("Mesh");
    int moves = 0;
    const InstructionEntry* table = nullptr;
    for (int i = 0; i < 300; ++i) {
        const InstructionDef row = Row(names[static_cast<size_t>(i)].c_str(), "n");
        ASSERT_EQ(AddInstruction(cls, &row), 1);
        // The first allocation counts as a move, because table starts out null.
        if (State().instructions != table) ++moves;
        table = State().instructions;
        const int32_t capacity = State().instructionCapacity;
        // Growth happens when a row does not fit, not when the table fills up: i = 31 still gives
        // 32, and i = 32 gives 64.
        ASSERT_EQ(capacity, (i / 32 + 1) * 32) << "after row " << i;
        ASSERT_EQ(cls->listCapacity, capacity);
        ASSERT_EQ(State().instructions[capacity].name, nullptr) << "after row " << i;
        ASSERT_EQ(cls->instructionList[capacity].index, 0) << "after row " << i;
    }
    // 300 rows pass through ten capacities, 32 to 320, so moving at each step would count ten.
    // Fewer means some growth kept the block where it was.
    EXPECT_LT(moves, 10) << "a table copied at every step of 32";
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(State().instructions[i].name, names[static_cast<size_t>(i)]);
        EXPECT_EQ(cls->instructionList[i].index, i);
    }
    for (int i = 300; i <= State().instructionCapacity; ++i) EXPECT_EQ(State().instructions[i].name, nullptr);
}

// A plug-in that registers from a callback, after the link pass, would grow
// the tables under lists that hold addresses into them.
TEST_F(InstructionTable, RefusesEveryRegistrationAfterTheLinkPassUntilTheRegistryIsReleased) {
    ClassEntry* first = NewClass("First");
    const InstructionDef row = Row("a", "n");
    ASSERT_EQ(AddInstruction(first, &row), 1);
    LinkInstructions();

    const ClassDef late = {"Late", 0, 0, 0, nullptr, nullptr, nullptr};
    EXPECT_EQ(AddClass(&late), nullptr);
    // Passes a valid, current entry, so the refusal comes from the link having run and not from a
    // bad class pointer.
    EXPECT_EQ(AddInstruction(&State().classes[0], &row), 0);
    EXPECT_EQ(AddGlobalInstruction(&row), 0);
    EXPECT_EQ(AddInstructionByClassName("First", &row), 0);
    EXPECT_EQ(ClassNamesToTheEnd(State()), std::vector<std::string>{"First"});
    EXPECT_EQ(Listed(State().classes[0]), std::vector<std::string>{"a(n)"});
    EXPECT_EQ(State().instructionCount, 1);
    EXPECT_EQ(State().globalInstructionCount, 0);
    EXPECT_EQ(State().namedInstructionCount, 0);
    int service = 1;
    EXPECT_EQ(RegisterService(&service, "late.service"), 1) << "services are no part of the class lists";

    ReleaseRegistry();
    // The same definition was refused above; releasing the registry is what opens registration
    // again.
    EXPECT_NE(AddClass(&late), nullptr);
}

TEST_F(InstructionTable, GlobalRowsAttachToClassesWithAllTheirFlagsUnlessTheClassHasItsOwn) {
    // A row fits when the class has the required bits, whatever else it has: for a required 0x4,
    // Own (0x4) and Fits (0x6) pass, while Lacks (0x1) and Mesh (0x80) do not.
    ClassEntry* own = NewClass("Own", 0x4);
    const InstructionDef ownRow = Row("Color.Select", "nnn");
    AddInstruction(own, &ownRow);
    NewClass("Fits", 0x6);
    NewClass("Lacks", 0x1);
    NewClass("Second", 0x4, 0x10);
    NewClass("Mesh", 0x80);

    const InstructionDef selectThree = Row("color.select", "NNN", 0x4);  // the same as Own's, case aside
    // Shares its name with Own's row but takes one argument instead of three. Name and signature
    // together identify an instruction, so Own receives this one beside its own.
    const InstructionDef selectOne = Row("Color.Select", "n", 0x4);
    const InstructionDef everyClass = Row("any", "", 0, 0);
    // Both flag words must match: Own has 0x4 but not the 0x10 in the second word, so this row
    // reaches Second alone.
    const InstructionDef withSecond = Row("second", "", 0x4, 0x10);
    for (const InstructionDef* row : {&selectThree, &selectOne, &everyClass, &withSecond}) {
        ASSERT_EQ(AddGlobalInstruction(row), 1);
    }
    LinkInstructions();

    const EngineState& state = State();
    // A class's own rows come first, then the global ones in registration order.
    EXPECT_EQ(Listed(*FindClass(state, "Own")),
              (std::vector<std::string>{"Color.Select(nnn)", "Color.Select(n)", "any()"}));
    // The text alone could not settle this if the cases matched; the address shows that the slot
    // still points into the class's table and not into the global one.
    EXPECT_EQ(FindClass(state, "Own")->instructionList[0].entry, &state.instructions[0]) << "keeps its own";
    EXPECT_EQ(Listed(*FindClass(state, "Fits")),
              (std::vector<std::string>{"color.select(NNN)", "Color.Select(n)", "any()"}));
    EXPECT_EQ(Listed(*FindClass(state, "Lacks")), (std::vector<std::string>{"any()"}));
    EXPECT_EQ(Listed(*FindClass(state, "Second")),
              (std::vector<std::string>{"color.select(NNN)", "Color.Select(n)", "any()", "second()"}));
    EXPECT_EQ(Listed(*FindClass(state, "Mesh")), (std::vector<std::string>{"any()"}));
}

TEST_F(InstructionTable, ByNameRowsReplaceTheSameInstructionOrAreAppendedAndNeedTheirClass) {
    ClassEntry* track = NewClass("Track");
    const InstructionDef position = Row("Position.Get", "n");
    const InstructionDef other = Row("Position.Get", "f");
    AddInstruction(track, &position);
    AddInstruction(track, &other);
    NewClass("Camera");

    // Equals the "n" row once case is folded, so it takes over slot 0 instead of being appended.
    // The "f" row has the same name but another signature and stays.
    const InstructionDef replacing = Row("position.get", "N");
    const InstructionDef added = Row("Key.Add", "hn");
    const InstructionDef orphan = Row("Fire", "");
    ASSERT_EQ(AddInstructionByClassName("TRACK", &replacing), 1);
    ASSERT_EQ(AddInstructionByClassName("track", &added), 1);
    // Registration succeeds although no such class exists, because class names are matched to
    // classes in the link pass. A plug-in may thus register rows before their class.
    ASSERT_EQ(AddInstructionByClassName("Event", &orphan), 1);
    LinkInstructions();

    const EngineState& state = State();
    const ClassEntry& linked = *FindClass(state, "Track");
    EXPECT_EQ(Listed(linked),
              (std::vector<std::string>{"position.get(N)", "Position.Get(f)", "Key.Add(hn)"}));
    // The slot points into the by-name table itself, so that table must stay in place while linked
    // lists are in use.
    EXPECT_EQ(linked.instructionList[0].entry, &state.namedInstructions[0].instruction);
    EXPECT_EQ(Listed(*FindClass(state, "Camera")), std::vector<std::string>{});
    EXPECT_EQ(state.namedInstructionCount, 3) << "the orphan row stays in the table";
    EXPECT_STREQ(state.namedInstructions[2].className, "Event");
    EXPECT_EQ(state.namedInstructions[3].className, nullptr) << "the table ends at a null class name";
}

// Each by-name row must reach its one class among many, whatever the case of
// either name and wherever the class sorts (first, last, beside names that
// differ by a letter's case or a trailing digit), and a class keeps its rows
// in the order they were registered.
TEST_F(InstructionTable, ByNameRowsReachTheirClassAmongManyInRegistrationOrder) {
    const std::vector<std::string> classNames = {
        "Alpha", "beta",  "Camera", "_Hidden",     "Zeta",   "mesh",   "Mesh2", "Mesh10", "Track",   "x",
        "Sound", "Event", "Light",  "light.point", "Sprite", "Video",  "Text",  "Timer",  "Dbase",   "Net",
        "A",     "Z9",    "Pq3d",   "Sequence",    "Window", "Button", "Field", "Menu",   "Picture", "Zz"};
    for (const std::string& name : classNames) ASSERT_NE(NewClass(name.c_str()), nullptr);

    // Rows name their class in another case; orphans sort before, between and
    // after the classes.
    std::vector<std::string> rowClasses;
    for (int round = 0; round < 2; ++round) {
        // Goes backwards so that registration order differs from the order of classNames. The
        // decrement sits in the condition because the index is unsigned and could not fall below
        // zero to end the loop.
        for (size_t i = classNames.size(); i-- > 0;) {
            // Swaps the case of letters, despite the name: "Camera" becomes "cAMERA". Digits, '_'
            // and '.' stay as they are.
            std::string folded = classNames[i];
            for (char& c : folded) {
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
                else if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            }
            rowClasses.push_back(folded);
        }
    }
    // "0" sorts before "_Hidden", "Aa" between "A" and "Alpha", "Mesh1" between "mesh" and
    // "Mesh10", and "Zzz" and "~" after "Zz". A search that settled for the nearest class would
    // hand these rows to a neighbour.
    for (const char* orphan : {"0", "Aa", "Mesh1", "Zzz", "~"}) rowClasses.emplace_back(orphan);
    std::vector<std::string> rowNames;
    for (size_t i = 0; i < rowClasses.size(); ++i)
        rowNames.push_back(std::string("r").append(std::to_string(i)));
    // Kept apart from the loop that fills rowNames, because the registered rows hold pointers into
    // those strings and further growth of the vector could move them.
    for (size_t i = 0; i < rowClasses.size(); ++i) {
        const InstructionDef row = Row(rowNames[i].c_str(), "");
        ASSERT_EQ(AddInstructionByClassName(rowClasses[i].c_str(), &row), 1);
    }
    LinkInstructions();

    const EngineState& state = State();
    const size_t perRound = classNames.size();
    for (size_t i = 0; i < perRound; ++i) {
        const ClassEntry* cls = FindClass(state, classNames[i].c_str());
        ASSERT_NE(cls, nullptr);
        // Reversed registration makes the last class row 0. With 30 classes, "Alpha" at i = 0 owns
        // r29 and r59, and "Zz" at i = 29 owns r0 and r30; r60 to r64 are the orphans and must
        // appear in no list.
        const size_t first =
            perRound - 1 - i;  // its row in the first round; the second follows a round later
        EXPECT_EQ(Listed(*cls),
                  (std::vector<std::string>{rowNames[first] + "()", rowNames[first + perRound] + "()"}))
            << classNames[i];
    }
}

TEST_F(InstructionTable, ReleaseFreesEveryTableAndZeroesTheCounts) {
    // Puts something in the five tables and links them, so the release is tested on lists that
    // already hold addresses. After it, cls must not be used.
    ClassEntry* cls = NewClass("Mesh");
    const InstructionDef row = Row("a", "");
    AddInstruction(cls, &row);
    AddGlobalInstruction(&row);
    AddInstructionByClassName("Mesh", &row);
    uint32_t record = 1;
    RegisterService(&record, "Service");
    LinkInstructions();

    ReleaseRegistry();
    // The state block outlives the tables: it can still be read after the release, with null
    // pointers and zero counts.
    const EngineState& state = State();
    EXPECT_EQ(state.classes, nullptr);
    EXPECT_EQ(state.instructions, nullptr);
    EXPECT_EQ(state.globalInstructions, nullptr);
    EXPECT_EQ(state.namedInstructions, nullptr);
    EXPECT_EQ(state.services, nullptr);
    for (int32_t value :
         {state.classCount, state.classCapacity, state.instructionCount, state.instructionCapacity,
          state.globalInstructionCount, state.globalInstructionCapacity, state.namedInstructionCount,
          state.namedInstructionCapacity, state.serviceCount, state.serviceCapacity}) {
        EXPECT_EQ(value, 0);
    }
}

class Services : public FreshState {};

TEST_F(Services, FindsByFoldedNameAndVersionZeroMatchesAny) {
    struct Record {
        // Has to stay the first member: RegisterService is given no version, so the lookup takes
        // it from the start of the record.
        uint32_t version;
        int32_t payload;
    };
    Record first = {1, 10};
    Record second = {2, 20};
    Record other = {2, 30};
    EXPECT_EQ(RegisterService(&first, "Track"), 1);
    // Unlike a class, a service may repeat a name; both records are kept and the version tells
    // them apart.
    EXPECT_EQ(RegisterService(&second, "TRACK"), 1);
    EXPECT_EQ(RegisterService(&other, "Event"), 1);
    EXPECT_EQ(RegisterService(&other, nullptr), 0);

    // Two records match here, and the one registered first is returned.
    EXPECT_EQ(FindService("track", 0), &first);
    EXPECT_EQ(FindService("track", 2), &second);
    EXPECT_EQ(FindService("Track", 1), &first);
    EXPECT_EQ(FindService("track", 3), nullptr);
    EXPECT_EQ(FindService("Sound", 0), nullptr);
    EXPECT_EQ(FindService(nullptr, 0), nullptr);
    // The refused null name and the failed lookups add nothing to the table.
    EXPECT_EQ(State().serviceCount, 3);
}

TEST_F(Services, TheTableGrowsBy32WithAZeroedEntry) {
    // A bare number is enough of a record, as the lookup needs just the leading version. The same
    // address is registered under 33 names, which shows that entries are told apart by name and
    // not by record.
    uint32_t record = 1;
    std::vector<std::string> names;
    for (int i = 0; i < 33; ++i) names.push_back(std::string("S").append(std::to_string(i)));
    for (const std::string& name : names) ASSERT_EQ(RegisterService(&record, name.c_str()), 1);
    EXPECT_EQ(State().serviceCapacity, 64);
    EXPECT_EQ(State().services[33].name, nullptr);
    // The 33rd service is the one that made the table grow, so finding it by folded name shows
    // that the search reaches past the first 32 entries.
    EXPECT_EQ(FindService("s32", 1), &record);
}

}  // namespace
