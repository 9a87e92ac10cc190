// Initialisation, the start and end of a run, and the close.
#include "engine/host/engine_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/abi/engine_exports.h"
#include "engine/host/host_test_support.h"
#include "engine/registry/registry.h"
#include "engine/support/support.h"

namespace engine::host {
namespace {

using testing::EngineTest;

// Compares without regard to case, so a test may spell a class name either way.
bool HasClass(const EngineState& s, const char* name) {
    for (int32_t i = 0; i < s.classCount; ++i) {
        if (support::CompareTextNoCase(s.classes[i].name, name) == 0) return true;
    }
    return false;
}

// The state block itself outlives a close, which is why its fields can still be read here. The
// checks cover both what the registry owned and what the program owned.
void ExpectRegistryAndProgramReleased(const EngineState& s) {
    EXPECT_EQ(s.classes, nullptr);
    EXPECT_EQ(s.classCount, 0);
    EXPECT_EQ(s.instructions, nullptr);
    EXPECT_EQ(s.globalInstructions, nullptr);
    EXPECT_EQ(s.namedInstructions, nullptr);
    EXPECT_EQ(s.services, nullptr);
    EXPECT_EQ(s.frameCallbackClasses, nullptr);
    EXPECT_EQ(s.systemArchive, nullptr);
    EXPECT_EQ(s.productionArchive, nullptr);
    EXPECT_EQ(s.procedures, nullptr);
    EXPECT_EQ(s.sourceText, nullptr);
    EXPECT_EQ(s.fileTable, nullptr);
    EXPECT_EQ(s.includedFiles, nullptr);
    EXPECT_EQ(s.commandLine, nullptr);
    EXPECT_EQ(s.runEntry, nullptr);
}

using EngineLifeCycle = EngineTest;

// The second round shows that a close leaves nothing behind that would disturb a new
// initialisation.
TEST_F(EngineLifeCycle, EditorInitialisesClosesAndInitialisesAgain) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EngineState* s = StudioInitPqnet();
        ASSERT_EQ(s, g_state);
        EXPECT_EQ(s->engineVersion, uint32_t{kPqEngineVersion});
        EXPECT_NE(s->statementKeywords, nullptr);
        EXPECT_TRUE(HasClass(*s, "Plugin"));
        EXPECT_FALSE(HasClass(*s, "__tindrall__"));  // player side only
        // Only InitialisePlayer sets the plug-in host.
        EXPECT_EQ(s->pluginHost, nullptr);
        // InitialiseEditor has already compiled an empty script and released it again, so these
        // are expected to be empty although a compile took place.
        EXPECT_EQ(s->procedures, nullptr);
        EXPECT_EQ(s->defines, nullptr);
        EXPECT_EQ(s->stringPool, nullptr);
        EXPECT_EQ(s->stringPoolLength, 0);
        EXPECT_EQ(StudioClosePqnet(), 1);
        ExpectRegistryAndProgramReleased(*s);
    }
}

// The second close finds the fields already null and must pass over them. The initialisation at
// the end shows that the block is still usable after both.
TEST_F(EngineLifeCycle, PlayerInitialisesAndClosingTwiceIsHarmless) {
    EngineState* s = EXEInitPqnetEx(kPqInitNoPlugins | kPqInitQuiet);
    ASSERT_EQ(s, g_state);
    EXPECT_EQ(s->playerInitialised, 1);
    EXPECT_EQ(s->pluginHost, registry::Host());
    EXPECT_EQ(s->initFlags, uint32_t{kPqInitNoPlugins | kPqInitQuiet});
    EXPECT_TRUE(HasClass(*s, "Plugin"));
    EXPECT_TRUE(HasClass(*s, "__tindrall__"));
    // No class here has a per-frame callback: __tindrall__ delivers its
    // events as frame work a post signals, so loop tests need not call in.
    ASSERT_NE(s->frameCallbackClasses, nullptr);
    // With no frame callbacks the list is still allocated: its single slot holds the null that
    // ends it.
    EXPECT_EQ(s->frameCallbackClasses[0], nullptr);

    EXPECT_EQ(EXEClosePqnet(), 1);
    ExpectRegistryAndProgramReleased(*s);
    EXPECT_EQ(EXEClosePqnet(), 1);
    ExpectRegistryAndProgramReleased(*s);

    EXPECT_EQ(EXEInitPqnetEx(kPqInitNoPlugins | kPqInitQuiet), s);
    EXPECT_TRUE(HasClass(*s, "__tindrall__"));
}

// Neither initialiser has run in this test, so each release on the way has to cope with null
// fields and an empty class table.
TEST_F(EngineLifeCycle, ClosingWhatWasNeverOpenedIsHarmless) {
    EXPECT_EQ(EXEClosePqnet(), 1);
    EXPECT_EQ(StudioClosePqnet(), 1);
    ExpectRegistryAndProgramReleased(State());
}

// Callbacks of three classes that record the order they are called in.
std::vector<std::string>& Calls() {
    // The callbacks are plain function pointers and cannot capture anything, so they share this
    // list. It lives for the whole process, and a test has to clear it before use.
    static std::vector<std::string> calls;
    return calls;
}
const ClassDef kClassA = {"Alpha",
                          0,
                          0,
                          0,
                          [] { Calls().push_back("start Alpha"); },
                          [](int32_t) {},
                          [] { Calls().push_back("stop Alpha"); }};
// Has a stop callback only, so the start loop and the frame list both have to skip it.
const ClassDef kClassB = {"beta", 0, 0, 0, nullptr, nullptr, [] { Calls().push_back("stop beta"); }};
// The opposite case: it starts and wants frames, but the stop loop has to pass over its null.
const ClassDef kClassC = {"Gamma",        0,      0, 0, [] { Calls().push_back("start Gamma"); },
                          [](int32_t) {}, nullptr};

// Registers Gamma, Alpha, beta and expects Alpha before Gamma, so the calls follow the sorted
// table and not the order of registration.
TEST_F(EngineLifeCycle, RunStartAndEndCallTheClassesInTableOrder) {
    Calls().clear();
    registry::AddClass(&kClassC);
    registry::AddClass(&kClassA);
    registry::AddClass(&kClassB);

    StartOfRun();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"start Alpha", "start Gamma"}));
    // Two of the three classes have a frame callback, so slots 0 and 1 are filled and slot 2 is
    // the end mark.
    ClassEntry** frames = State().frameCallbackClasses;
    ASSERT_NE(frames, nullptr);
    ASSERT_NE(frames[0], nullptr);
    ASSERT_NE(frames[1], nullptr);
    EXPECT_STREQ(frames[0]->name, "Alpha");
    EXPECT_STREQ(frames[1]->name, "Gamma");
    EXPECT_EQ(frames[2], nullptr);

    // Cleared so that only the stop calls are compared below. They come in table order too, not in
    // reverse.
    Calls().clear();
    EndOfRun();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop Alpha", "stop beta"}));
    EXPECT_EQ(State().frameCallbackClasses, nullptr);
    EXPECT_EQ(State().systemArchive, nullptr);
}

const ClassDef kRaisingStop = {"Raiser", 0, 0, 0, nullptr, nullptr, [] { RaiseError(8); }};

// EndOfRun frees its list and archives before it rethrows, and CloseEngine swallows the
// ScriptError, so the plug-ins, program and registry are still released.
TEST_F(EngineLifeCycle, AStopCallbackThatRaisesCannotStopTheClose) {
    registry::AddClass(&kRaisingStop);
    StartOfRun();
    // No class here has a frame callback, so a list that is not null shows only that StartOfRun
    // got to its end.
    ASSERT_NE(State().frameCallbackClasses, nullptr);
    EXPECT_EQ(EXEClosePqnet(), 1);
    ExpectRegistryAndProgramReleased(State());
}

// Fills the block by hand instead of compiling, so each kind of owned memory is present. All of it
// comes from AllocateOrRaise, since the release gives it back through FreeBlock.
TEST_F(EngineLifeCycle, ReleasingTheProgramFreesIncludeRecordsAndClearsTheFields) {
    EngineState& s = State();
    s.sourceText = static_cast<char*>(AllocateOrRaise(32));
    s.sourceLength = 16;
    s.commandLine = static_cast<char*>(AllocateOrRaise(8));
    s.stringPool = static_cast<char*>(AllocateOrRaise(64));
    s.stringPoolLength = 10;
    // Buffer 1 is the block that holds the later buffers too.
    s.codeBuffers[0] = AllocateOrRaise(64);
    s.codeBuffers[1] = AllocateOrRaise(64);
    auto* record = static_cast<IncludeRecord*>(AllocateOrRaise(sizeof(IncludeRecord)));
    record->sourceText = static_cast<char*>(AllocateOrRaise(32));
    // Makes a chain of two. The second record is left as allocated, with no source text and no
    // further link, so the walk has to free a record without text and then stop.
    record->includeChain = static_cast<IncludeRecord*>(AllocateOrRaise(sizeof(IncludeRecord)));
    s.includeChain = record;
    CopyPath(s.scriptFolder, "somewhere");
    s.procedureCapacity = 256;
    s.procedures = static_cast<ProcedureEntry*>(AllocateOrRaise(256 * sizeof(ProcedureEntry)));
    support::CopyText(s.procedures[0].name, "Main");
    s.procedures[0].labels = static_cast<LabelEntry*>(AllocateOrRaise(sizeof(LabelEntry)));
    // Not carved from a chunk: ReleaseVariableBlock sees a nameless first record, finds no chunk
    // holding the block and passes it straight to FreeBlock.
    s.procedures[0].variableBlocks[0] = static_cast<VariableEntry*>(AllocateOrRaise(64));

    ReleaseCompiledData();  // AddressSanitizer reports what this leaves behind

    EXPECT_EQ(s.sourceText, nullptr);
    // ReleaseCompiledData frees the text by name but not its length, which has to go back to 0
    // with the rest of the compile part.
    EXPECT_EQ(s.sourceLength, 0);
    EXPECT_EQ(s.commandLine, nullptr);
    EXPECT_EQ(s.stringPool, nullptr);
    EXPECT_EQ(s.stringPoolLength, 0);
    EXPECT_EQ(s.codeBuffers[0], nullptr);
    EXPECT_EQ(s.codeBuffers[1], nullptr);
    EXPECT_EQ(s.includeChain, nullptr);
    EXPECT_EQ(s.procedures, nullptr);
    EXPECT_STREQ(s.scriptFolder, "");
}

// Scripts compiled, run and closed again through the exports: every block
// the engine counts comes back, whichever routine grew it and whether or
// not the compile failed.
TEST_F(EngineLifeCycle, ACompiledScriptGivesBackEveryBlockOnClose) {
    struct Case {
        const char* script;
        bool compiles;
    };
    const Case cases[] = {
        {"<<\r\nan output block\r\n>>\r\n", true},
        {"%n = 2\r\n<<\r\none\r\n>>\r\n<<\r\ntwo\r\n>>\r\n", true},
        {"$s = \"text\"\r\ndim(%a[4])\r\n%a[2] = 1\r\n", true},
        {"%x = twice(2)\r\nfunction twice(%n):numeric\r\nreturn(%n * 2)\r\nendfunction\r\n", true},
        // A callback's parameter procedures, with and without a procedure
        // assigned, and a parameter that fails after its table was made.
        {"callback(notify(act(%n)))\r\n", true},
        {"callback(notify(act(%n)))\r\nnotify = each\r\n"
         "procedure each(visit(%v))\r\nendprocedure\r\n",
         true},
        {"procedure each(visit(%v))\r\ncallback(inner(go(%n)))\r\nendprocedure\r\n", true},
        {"callback(notify(5))\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        folder_.Write("main.pqs", c.script);
        // Counted before the initialisation, so blocks of the registry and the classes must come
        // back as well as those of the program.
        const int64_t blocks = OutstandingBlocks();
        // Each script gets its own initialisation and close, so a block left over is blamed on the
        // script that left it.
        ASSERT_NE(InitPlayer(folder_.File("main.pqs")), nullptr);
        const int32_t started = EXEStartScript(kPqStartReportErrorsOnly);
        if (c.compiles) {
            ASSERT_EQ(started, kPqStartReady);
            EXPECT_EQ(EXERun(), 0);
        } else {
            // A failed compile reports a positive value; the test does not pin which one.
            EXPECT_GT(started, 0);
        }
        // Closes after a failed start as well, when the compile may have stopped with its tables
        // half filled.
        EXEClosePqnet();
        EXPECT_EQ(OutstandingBlocks(), blocks);
    }
}

// Of the 300 characters 259 are kept, and the last byte of the 260 is left for the terminator.
TEST(CopyPath, KeepsAtMost259Characters) {
    char field[kPqPathSize];
    CopyPath(field, std::string(300, 'x'));
    EXPECT_EQ(std::string(field), std::string(kPqPathSize - 1, 'x'));
    // Writes a short text over the long one: without a new terminator the old x characters would
    // show after it.
    CopyPath(field, "short");
    EXPECT_STREQ(field, "short");
}

}  // namespace
}  // namespace engine::host

namespace engine::host {
namespace {

// What a player reads of a running script's variables: findVariable and the
// variable record of the public header, nothing of the engine's own.
TEST_F(EngineLifeCycle, AHostReadsTheVariablesFindVariableReturns) {
    // One variable of each kind a host may read: number, float, string and array. The names mix
    // upper and lower case for the lookups below.
    folder_.Write("main.pqs",
                  "%Score = 42\r\n!ratio = 0.5\r\n$name = \"Ada\"\r\ndim(%cells[3])\r\n%cells[2] = 7\r\n");
    EngineState* state = InitPlayer("main.pqs");
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(EXEStartScript(0), kPqStartReady);
    // The run is over here, but the globals stay readable because nothing has released the program
    // yet.
    ASSERT_EQ(EXERun(), 0) << testing::Console();

    // Found under a lower-case name, while the record keeps the spelling of the script.
    const VariableEntry* score = state->findVariable("score", state->globalBlocks, kPqVariableNumber, 0);
    ASSERT_NE(score, nullptr);
    EXPECT_STREQ(score->name, "Score");
    EXPECT_EQ(static_cast<int32_t>(score->value), 42);

    const VariableEntry* ratio = state->findVariable("RATIO", state->globalBlocks, kPqVariableFloat, 0);
    ASSERT_NE(ratio, nullptr);
    float ratioValue = 0;
    // The field holds the bits of the float, 0x3F000000 for 0.5. A cast would convert that pattern
    // as a whole number and give about 1.06 billion, so the bytes are copied.
    std::memcpy(&ratioValue, &ratio->value, sizeof ratioValue);
    EXPECT_EQ(ratioValue, 0.5f);

    const VariableEntry* name = state->findVariable("name", state->globalBlocks, kPqVariableString, 0);
    ASSERT_NE(name, nullptr);
    const auto* text = static_cast<const StringCell*>(name->data);
    ASSERT_NE(text, nullptr);
    // The text is taken by the cell's own length, so the check does not lean on a terminator.
    EXPECT_EQ(std::string(text->text, static_cast<size_t>(text->length)), "Ada");

    const VariableEntry* cells = state->findVariable("cells", state->globalBlocks, kPqVariableNumber, 0);
    ASSERT_NE(cells, nullptr);
    // The lookup asked for a plain number, yet an array of numbers is found too; this flag tells
    // the two apart, and data then points at the elements.
    ASSERT_NE(cells->flags & static_cast<uint32_t>(kPqVariableArray), 0u);
    ASSERT_EQ(cells->dimension1, 3);
    const auto* numbers = static_cast<const int32_t*>(cells->data);
    // origin1 is added to the script's index to get the position in memory. If indexes start at 0
    // it is 0 and element 2 lies at position 2; if they start at 1 it is -1 and the element lies
    // at position 1. The message prints the lowest index.
    EXPECT_EQ(numbers[2 + cells->origin1], 7) << "origin " << -cells->origin1;

    // The type is part of the match: the script has a number of this name but no string, so the
    // lookup gives null.
    EXPECT_EQ(state->findVariable("score", state->globalBlocks, kPqVariableString, 0), nullptr);
}

}  // namespace
}  // namespace engine::host
