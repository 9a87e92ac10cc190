// What a player's start pays to register and link its instructions, shaped
// like the built-in classes and the 3D plug-in: about 70 classes, one of them
// with 150 rows, a few global rows for six drawing classes and 42 rows added
// to a class by name, half of them replacing one of its own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine_core.h"
#include "engine/registry/registry.h"

namespace engine::registry {
namespace {

PqWord Nothing(const PqWord*) {
    return 0;
}

struct Shape {
    std::vector<std::string> classNames;
    std::vector<std::string> rowNames;
    std::vector<ClassDef> classes;
    std::vector<InstructionDef> rows;
    std::vector<InstructionDef> byName;
    std::vector<InstructionDef> globals;

    Shape() {
        for (int c = 0; c < 70; ++c) classNames.push_back(c == 0 ? "Viewport" : "Class" + std::to_string(c));
        for (int r = 0; r < 150; ++r)
            rowNames.push_back("Viewport.Part" + std::to_string(r % 15) + ".Set" + std::to_string(r));
        for (int c = 0; c < 70; ++c) {
            const uint32_t flags = c > 0 && c <= 6 ? 0x100 : 0;
            classes.push_back(
                {classNames[static_cast<size_t>(c)].c_str(), 0, flags, 0, nullptr, nullptr, nullptr});
        }
        for (const std::string& name : rowNames)
            rows.push_back({name.c_str(), 0, 0, 0, "nnf", 1, 1, Nothing});
        for (int r = 0; r < 42; ++r) {
            const char* name =
                r % 2 == 0 ? rowNames[static_cast<size_t>(r * 3)].c_str() : "Viewport.Extra.Get";
            byName.push_back({name, 0, 0, 0, r % 2 == 0 ? "NNF" : "n", 1, 1, Nothing});
        }
        for (const char* name : {"Color.Select", "Alpha.Mode.Select", "Alpha.Level.Select", "Color.Select"})
            globals.push_back({name, 0, 0x100, 0, "n", 1, 1, Nothing});
    }
};

void Register(const Shape& shape) {
    for (size_t c = 0; c < shape.classes.size(); ++c) {
        ClassEntry* cls = AddClass(&shape.classes[c]);
        if (c == 0) {
            for (const InstructionDef& row : shape.rows) AddInstruction(cls, &row);
        } else {
            for (size_t r = 0; r < 3; ++r) AddInstruction(cls, &shape.rows[r]);
        }
    }
    for (const InstructionDef& row : shape.globals) AddGlobalInstruction(&row);
    for (const InstructionDef& row : shape.byName) AddInstructionByClassName("viewport", &row);
}

void BM_RegisterAndLinkAStartsInstructions(benchmark::State& state) {
    const Shape shape;
    for (auto _ : state) {
        Register(shape);
        LinkInstructions();
        benchmark::DoNotOptimize(State().classes);
        ReleaseRegistry();
    }
}
BENCHMARK(BM_RegisterAndLinkAStartsInstructions);

// The link pass alone: registering and releasing the tables (mapping and
// unmapping their blocks) is left out of the timing.
void BM_LinkAStartsInstructions(benchmark::State& state) {
    const Shape shape;
    for (auto _ : state) {
        state.PauseTiming();
        Register(shape);
        state.ResumeTiming();
        LinkInstructions();
        benchmark::DoNotOptimize(State().classes);
        state.PauseTiming();
        ReleaseRegistry();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LinkAStartsInstructions);

}  // namespace
}  // namespace engine::registry
