// Code assist's costs (not a test): the member-list and parameter-hint
// lookups, which read the dictionary from disk each time, on the dictionary
// the build wrote from the engine and on one of 10,000 lines (the goal is
// well under 20 ms, hidden behind the pop-up's pause), and what the editor
// hooks add to a keystroke deep in a 50,000-line script with a hint open.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/file_system.h"
#include "editor/shell/code_assist.h"
#include "editor/shell/instruction_dictionary.h"
#include "ui/textedit/edit_model.h"

namespace shell {
namespace {

// A dictionary of 10,000 forms: 100 classes of 100 instructions each, some
// below objects of their own.
std::string LargeDictionaryPath(bool parameters) {
    const std::string path =
        (std::filesystem::temp_directory_path() / (parameters ? "orbelin-bench-2.csv" : "orbelin-bench.csv")).string();
    if (std::filesystem::exists(path)) return path;
    std::string text = parameters ? "0;instruction;(parameters)\r\n" : "0;result type;instruction;(parameters)\r\n";
    for (int c = 0; c < 100; ++c) {
        for (int i = 0; i < 100; ++i) {
            const std::string name = "class" + std::to_string(c) + ".part" + std::to_string(i % 10) + ".member" +
                                     std::to_string(i) + ".get";
            text += parameters ? "1;" + name + ";(x,y,z)\r\n" : "1;float;" + name + ";(x,y,z) \r\n";
        }
    }
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void SelectGenerated(InstructionDictionary& dictionary, std::string_view fileName) {
    dictionary.SetDictionaryFile(ORBELIN_DICTIONARY_FOLDER, fileName);
}

void SelectLarge(InstructionDictionary& dictionary, bool parameters) {
    const std::filesystem::path path = LargeDictionaryPath(parameters);
    dictionary.SetDictionaryFile(path.parent_path().string() + "/", path.filename().string());
}

void BM_MemberListGenerated(benchmark::State& state) {
    InstructionDictionary dictionary(base::RealFileSystem());
    SelectGenerated(dictionary, kMemberDictionaryName);
    for (auto _ : state) benchmark::DoNotOptimize(dictionary.GetMemberList("number."));
}
BENCHMARK(BM_MemberListGenerated)->Unit(benchmark::kMillisecond);

void BM_ParameterHintGenerated(benchmark::State& state) {
    InstructionDictionary dictionary(base::RealFileSystem());
    SelectGenerated(dictionary, kParameterDictionaryName);
    for (auto _ : state) benchmark::DoNotOptimize(dictionary.GetParameterList("number.random.get"));
}
BENCHMARK(BM_ParameterHintGenerated)->Unit(benchmark::kMillisecond);

void BM_MemberList10000Lines(benchmark::State& state) {
    InstructionDictionary dictionary(base::RealFileSystem());
    SelectLarge(dictionary, false);
    for (auto _ : state) benchmark::DoNotOptimize(dictionary.GetMemberList("class50.part5."));
}
BENCHMARK(BM_MemberList10000Lines)->Unit(benchmark::kMillisecond);

void BM_ParameterHint10000Lines(benchmark::State& state) {
    InstructionDictionary dictionary(base::RealFileSystem());
    SelectLarge(dictionary, true);
    for (auto _ : state) benchmark::DoNotOptimize(dictionary.GetParameterList("class99.part9.member99.get"));
}
BENCHMARK(BM_ParameterHint10000Lines)->Unit(benchmark::kMillisecond);

// The hooks' share of one keystroke: key down, key press and the change
// hook with a hint open, which follows the call under the caret.
class NoActions : public AssistActions {
public:
    void ArmTimer(AssistTimer, int) override {}
    void StopTimer(AssistTimer) override {}
    void InstructionSelect() override {}
    void ParameterSelect() override {}
    void CloseHint() override {}
    void SetHintParameter(int) override {}
};

void BM_KeystrokeHooks50000Lines(benchmark::State& state) {
    textedit::KeywordTable keywords;
    keywords.Add("mesh", textedit::TokenClass::kObject);
    keywords.AddNameParts("mesh.position.set", textedit::TokenClass::kProperty);
    textedit::Document document;
    std::string text;
    for (int i = 0; i < 50000; ++i) text += "  mesh.position.set(1, b(2, 3), 4) ; line\r\n";
    document.SetText(text);
    textedit::Lexer lexer(document, keywords);
    lexer.EnsureStyled(document.LineCount() - 1);
    const textedit::Position caret{40000, 31};
    NoActions actions;
    CodeAssistTriggers triggers(actions, {});
    triggers.HintShown("mesh.position.set", caret.line);
    EditorSnapshot editor;
    editor.isScriptPage = editor.modified = true;
    editor.document = &document;
    editor.lexer = &lexer;
    editor.caret = caret;
    editor.selectionStart = document.OffsetOf(caret);
    editor.topLineNo = 39990;
    editor.visibleLineCount = 40;
    for (auto _ : state) {
        triggers.KeyDown();
        triggers.KeyPress('x', editor);
        triggers.Change(editor, false);
    }
    if (!triggers.HintOpen()) state.SkipWithError("the hint closed");
}
BENCHMARK(BM_KeystrokeHooks50000Lines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace shell
