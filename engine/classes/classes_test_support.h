// What the built-in class tests share: a player engine initialised in a
// scratch folder (with a class named text, so decode attaches, and a class
// whose start callback runs a test's probe), and calls of
// an instruction's handler found in the class table the way the compiler
// finds it, with a word array.
#ifndef ORBELIN_ENGINE_CLASSES_CLASSES_TEST_SUPPORT_H
#define ORBELIN_ENGINE_CLASSES_CLASSES_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_core.h"
#include "engine/host/host_test_support.h"
#include "engine/registry/registry.h"
#include "engine/support/support.h"

namespace engine::classes::testing {

inline PqWord FloatWord(float value) {
    return static_cast<PqWord>(std::bit_cast<uint32_t>(value));
}
inline float AsFloat(PqWord word) {
    return std::bit_cast<float>(static_cast<uint32_t>(word));
}
inline PqWord TextWord(const char* text) {
    return reinterpret_cast<PqWord>(text);
}
inline int32_t AsInteger(PqWord word) {
    return static_cast<int32_t>(word);
}
inline std::string AsText(PqWord word) {
    const char* text = reinterpret_cast<const char*>(word);
    return text != nullptr ? text : "<null>";
}

// The instruction of that class, name and signature after the link pass,
// or null.
inline const InstructionEntry* Find(std::string_view className, std::string_view name,
                                    std::string_view signature) {
    const EngineState& s = State();
    for (int32_t c = 0; c < s.classCount; ++c) {
        const ClassEntry& cls = s.classes[c];
        if (support::CompareTextNoCase(cls.name, std::string(className).c_str()) != 0) continue;
        for (int32_t i = 0; i < cls.listCount; ++i) {
            const InstructionEntry* entry = cls.instructionList[i].entry;
            if (entry->name == name && entry->signature == signature) return entry;
        }
    }
    return nullptr;
}

// Calls the handler of class.name with the given signature; a missing
// instruction fails the test and returns 0.
inline PqWord Call(std::string_view className, std::string_view name, std::string_view signature,
                   std::initializer_list<PqWord> args = {}) {
    const InstructionEntry* entry = Find(className, name, signature);
    if (entry == nullptr) {
        ADD_FAILURE() << "no instruction " << className << "." << name << "(" << signature << ")";
        return 0;
    }
    EXPECT_EQ(entry->argumentCount, static_cast<int32_t>(args.size()));
    const std::vector<PqWord> words(args);
    return entry->handler(words.empty() ? nullptr : words.data());
}

// The code a call raised, or 0 when it returned.
inline int32_t RaisedBy(std::string_view className, std::string_view name, std::string_view signature,
                        std::initializer_list<PqWord> args = {}) {
    try {
        Call(className, name, signature, args);
    } catch (const ScriptError& e) {
        return e.code();
    }
    return 0;
}

// Run by the start callback of the class "probe" while set: at every start
// of a run, also of a nested script once its block is in place and again
// for the caller when it comes back.
inline void (*startProbe)() = nullptr;
inline void RunStartProbe() {
    if (startProbe != nullptr) startProbe();
}

class ClassesTest : public host::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        static const ClassDef kTextClass = {"text", 0, 0, 0, nullptr, nullptr, nullptr};
        static const ClassDef kProbeClass = {"probe", 0, 0, 0, RunStartProbe, nullptr, nullptr};
        registry::AddClass(&kTextClass);
        registry::AddClass(&kProbeClass);
        ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    }
    void TearDown() override {
        startProbe = nullptr;
        EngineTest::TearDown();
    }
};

}  // namespace engine::classes::testing

#endif
