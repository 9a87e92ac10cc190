// Node graphs laid out by hand, as the statement compiler lays them, for the
// tests of the run loop and the statement operations; and a measure of the
// heap for tests that show a statement leaks nothing.
#ifndef ORBELIN_ENGINE_INTERP_GRAPH_TEST_SUPPORT_H
#define ORBELIN_ENGINE_INTERP_GRAPH_TEST_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/abi/engine_state.h"
#include "engine/core/variable_records.h"
#include "engine/core/engine_core.h"
#include "engine/interp/expression_test_support.h"
#include "engine/interp/operand_cell.h"
#include "engine/interp/run_loop.h"
#include "engine/interp/script_node.h"

#if defined(_WIN32)
#include <malloc.h>
#elif defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's runtime, whose allocator serves calloc.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::interp::testing {

template <typename T>
PqWord Word(T* pointer) {
    return reinterpret_cast<PqWord>(pointer);
}

// One code buffer. There is always an open node at the end, carrying the
// call table's EndProgram as a fresh node does; Cells lays operand data
// behind it, Add fills it and opens the next one behind that data.
class Graph {
public:
    explicit Graph(int32_t row = kCallTable) : row_(row), words_(kWords) {
        open_ = Place(nullptr);
        first_ = open_;
    }
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // Copies cells behind the open node and gives their address.
    PqWord Cells(const std::vector<OperandCell>& cells) {
        auto* at = reinterpret_cast<OperandCell*>(open_->next);
        for (size_t i = 0; i < cells.size(); ++i) at[i] = cells[i];
        open_->next = reinterpret_cast<ScriptNode*>(at + cells.size());
        CheckRoom(open_);
        return Word(at);
    }

    // Fills the open node with an operation of the graph's row.
    ScriptNode* Add(Operation operation, PqWord a = 0, PqWord b = 0, PqWord c = 0) {
        return Fill(OperationHandler(row_, operation), a, b, c);
    }
    ScriptNode* AddDirect(DirectAssignment kind, PqWord a, PqWord b) {
        return Fill(DirectAssignmentHandler(kind), a, b, 0);
    }

    // The node a statement added next would fill.
    ScriptNode* open() const { return open_; }
    ScriptNode* first() const { return first_; }
    int32_t row() const { return row_; }

    PqWord Run() const { return RunRoutine(row_)(first_); }

    // Where the layout of blocks sends control: a false target or the end
    // of a then-branch.
    static void FalseTarget(ScriptNode* node, ScriptNode* target) { node->operandC = Word(target); }
    static void Continue(ScriptNode* node, ScriptNode* target) { node->next = target; }

private:
    static constexpr size_t kWords = 16384;

    ScriptNode* Place(ScriptNode* previous) {
        auto* at = previous == nullptr ? reinterpret_cast<ScriptNode*>(words_.data()) : previous->next;
        ScriptNode* node = new (at) ScriptNode{};
        node->handler = OperationHandler(kCallTable, Operation::EndProgram);
        node->previous = previous;
        node->next = node + 1;
        node->line = previous == nullptr ? 0 : previous->line + 1;
        CheckRoom(node);
        return node;
    }

    ScriptNode* Fill(NodeHandler handler, PqWord a, PqWord b, PqWord c) {
        ScriptNode* node = open_;
        node->handler = handler;
        node->operandA = a;
        node->operandB = b;
        node->operandC = c;
        open_ = Place(node);
        return node;
    }

    // A graph that outgrows its buffer is a fault of the test.
    void CheckRoom(const ScriptNode* node) const {
        const auto* end = reinterpret_cast<const std::byte*>(words_.data() + words_.size());
        if (reinterpret_cast<const std::byte*>(node->next) + sizeof(ScriptNode) > end) std::abort();
    }

    int32_t row_;
    std::vector<PqWord> words_;  // never grows, so nodes stay where they are
    ScriptNode* first_ = nullptr;
    ScriptNode* open_ = nullptr;
};

// Generated numeric expressions and references, as the compiler leaves them.
inline std::vector<OperandCell> Expression(TokenList list) {
    return list.End().Generated();
}
inline std::vector<OperandCell> Integer(int32_t value) {
    return Expression(TokenList().Int(value));
}
// A string expression of one literal, or of one string variable.
inline std::vector<OperandCell> Text(const char* text) {
    return {{kPqTypeString, kPqTypeString}, {kCellWord, Word(text)}, {kCellEnd, -1}};
}
inline std::vector<OperandCell> TextOf(VariableEntry& variable) {
    return {{kPqTypeString, kPqTypeString}, {kCellVariable, Word(&variable)}, {kCellEnd, -1}};
}
// The target of a string store, dim, redim or origin: a string token list of
// the variable and its index groups.
inline std::vector<OperandCell> StringTarget(VariableEntry& variable, std::vector<int32_t> indexes = {}) {
    std::vector<OperandCell> cells = {{kPqTypeString, kPqTypeString}, {kCellVariable, Word(&variable)}};
    for (const int32_t index : indexes) {
        cells.push_back({kCellIndex, 0});
        const std::vector<OperandCell> group = Integer(index);
        cells.insert(cells.end(), group.begin(), group.end());
    }
    cells.push_back({kCellEnd, -1});
    return cells;
}

// A string variable as the compiler makes it: one empty cell, origins 1.
inline VariableEntry NewStringVariable() {
    VariableEntry variable = MakeVariable(kVariableString | kVariableArray);
    variable.data = AllocateOrRaise(static_cast<int32_t>(sizeof(StringCell)));
    variable.dimension1 = 1;
    variable.dimension2 = 1;
    variable.origin1 = -1;
    variable.origin2 = -1;
    return variable;
}

// The text of string number row (counted from 0), as a script reads it.
inline std::string TextAt(const VariableEntry& variable, int32_t row = 0) {
    const auto* cell = static_cast<const StringCell*>(variable.data) + row * variable.dimension1;
    return cell->text != nullptr ? cell->text : "";
}

// Frees what an array or string variable holds, as the release of a
// compiled program does.
inline void ReleaseStorage(VariableEntry& variable) {
    if ((variable.flags & kVariableString) != 0 && variable.data != nullptr) {
        auto* cells = static_cast<StringCell*>(variable.data);
        for (int32_t i = 0; i < variable.dimension1 * variable.dimension2; ++i) FreeBlock(cells[i].text);
    }
    FreeBlock(variable.data);
    variable.data = nullptr;
}

// Bytes the C heap holds for live blocks (every AllocateMemory block is
// one), or nullopt where this build cannot tell.
inline std::optional<size_t> LiveHeapBytes() {
#if defined(_WIN32)
    _HEAPINFO entry{};
    size_t bytes = 0;
    int status = 0;
    while ((status = _heapwalk(&entry)) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY) bytes += entry._size;
    }
    if (status != _HEAPEND && status != _HEAPEMPTY) return std::nullopt;
    return bytes;
#elif defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
    return static_cast<size_t>(mallinfo2().uordblks);
#else
    return std::nullopt;
#endif
}

}  // namespace engine::interp::testing

#endif
