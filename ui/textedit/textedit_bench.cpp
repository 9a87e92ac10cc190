// What a keystroke costs on a large script: typing, deleting and
// re-colouring must take time in proportion to the lines touched, so the
// figures for 1,000 and 100,000 lines should come out alike. Loading is
// measured on a 10 MB script, with styling of the first screen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ui/textedit/edit_model.h"
#include "ui/textedit/lexer.h"
#include "ui/textedit/script_file.h"

namespace textedit {
namespace {

constexpr int kScreenLines = 60;

std::string ScriptText(int64_t lineCount) {
    static const char* const kLines[] = {
        "  %count = %count + 1 ; keep counting",
        "  if Mesh.Position.x.get (1) > 2.5 // far enough",
        "    $name = \"object \" + str (%count)",
        "  endif",
        "/* a block comment",
        "   over two lines */",
    };
    std::string text;
    for (int64_t i = 0; i < lineCount; ++i) {
        text += kLines[i % 6];
        text += "\r\n";
    }
    return text;
}

KeywordTable BenchKeywords() {
    KeywordTable table;
    for (const char* word : {"if", "endif", "while", "wend", "proc", "endproc", "str"}) {
        table.Add(word, TokenClass::kInstruction);
    }
    table.Add("mesh", TokenClass::kObject);
    table.AddNameParts("mesh.position.x.get", TokenClass::kProperty);
    return table;
}

// One keystroke in the middle of the script, then the caret offset the
// page's change hook asks for and what a repaint of the screen around it
// asks of the lexer.
void BM_TypeAndRecolour(benchmark::State& state) {
    const KeywordTable keywords = BenchKeywords();
    Document doc;
    doc.SetText(ScriptText(state.range(0)));
    Lexer lexer(doc, keywords);
    lexer.EnsureStyled(doc.LineCount() - 1);
    EditModel edit(doc);
    const int line = doc.LineCount() / 2;
    edit.MoveTo({line, 3});
    for (auto _ : state) {
        edit.TypeCharacter('x');
        benchmark::DoNotOptimize(edit.SelectionStartOffset());
        for (int i = line; i < line + kScreenLines; ++i) benchmark::DoNotOptimize(lexer.RunsOf(i));
        edit.Backspace();
        benchmark::DoNotOptimize(edit.SelectionStartOffset());
        for (int i = line; i < line + kScreenLines; ++i) benchmark::DoNotOptimize(lexer.RunsOf(i));
    }
    state.counters["lines"] = static_cast<double>(doc.LineCount());
}
BENCHMARK(BM_TypeAndRecolour)->Arg(1000)->Arg(100000);

// A line break and a join: lines move, the lines below keep their styles.
void BM_EnterAndJoin(benchmark::State& state) {
    const KeywordTable keywords = BenchKeywords();
    Document doc;
    doc.SetText(ScriptText(state.range(0)));
    Lexer lexer(doc, keywords);
    lexer.EnsureStyled(doc.LineCount() - 1);
    EditModel edit(doc);
    const int line = doc.LineCount() / 2;
    for (auto _ : state) {
        edit.MoveTo({line, 5});
        edit.NewLine();
        edit.Backspace();
        edit.Backspace();
        benchmark::DoNotOptimize(lexer.RunsOf(doc.LineCount() - 1));
    }
}
BENCHMARK(BM_EnterAndJoin)->Arg(1000)->Arg(100000);

// Opening a block comment re-colours everything below it once the view
// asks for the last line: the one case where the whole script is lexed.
void BM_CommentOutTheRest(benchmark::State& state) {
    const KeywordTable keywords = BenchKeywords();
    Document doc;
    doc.SetText(ScriptText(state.range(0)));
    Lexer lexer(doc, keywords);
    for (auto _ : state) {
        doc.Insert({0, 0}, "/*");
        benchmark::DoNotOptimize(lexer.RunsOf(doc.LineCount() - 1));
        doc.Delete({0, 0}, {0, 2});
        benchmark::DoNotOptimize(lexer.RunsOf(doc.LineCount() - 1));
    }
}
BENCHMARK(BM_CommentOutTheRest)->Arg(100000)->Unit(benchmark::kMillisecond);

// Loading a 10 MB script from disk, styling its first screen and then its
// last (opening and going to the end).
void BM_Load10MegabyteScript(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "orbelin-textedit-bench.pq").string();
    const std::string text = ScriptText(10 * 1024 * 1024 / 40);
    std::ofstream(path, std::ios::binary) << text;
    const KeywordTable keywords = BenchKeywords();
    for (auto _ : state) {
        Document doc;
        if (!LoadTextFile(base::RealFileSystem(), doc, path)) {
            state.SkipWithError("cannot read the script");
            break;
        }
        Lexer lexer(doc, keywords);
        for (int i = 0; i < kScreenLines; ++i) benchmark::DoNotOptimize(lexer.RunsOf(i));
        for (int i = doc.LineCount() - kScreenLines; i < doc.LineCount(); ++i) {
            benchmark::DoNotOptimize(lexer.RunsOf(i));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_Load10MegabyteScript)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace textedit
