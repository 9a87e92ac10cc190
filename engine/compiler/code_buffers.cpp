#include "engine/compiler/code_buffers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "engine/compiler/compile_context.h"
#include "engine/compiler/table_blocks.h"
#include "engine/core/engine_core.h"

namespace engine::compiler {

namespace {

using interp::Operation;

// How far ahead of the open node the pages of a code buffer are made ready
// at once.
constexpr std::ptrdiff_t kReadyStretchBytes = 32768;

struct Layout {
    ScriptNode* open = nullptr;
    bool filled = false;
    std::byte* readyEnd = nullptr;  // of the current buffer: its pages before this are in memory
};
Layout layout;

std::byte* BufferStart(int32_t index) {
    return static_cast<std::byte*>(State().codeBuffers[index]);
}

std::byte* CurrentBufferEnd() {
    const EngineState& s = State();
    return BufferStart(s.codeBufferIndex) + s.codeBufferSize;
}

// The compile fills a code buffer from its start, a few cells at a time: the
// pages of a fresh buffer would come into memory one fault each as the cells
// reach them. Where the host can, a stretch ahead of the node placed at is
// made ready in one call instead; elsewhere the pages come as they are
// written. The bytes stay as they are either way.
void ReadyAhead(std::byte* at) {
    if (at + kNodeRoomBytes <= layout.readyEnd) return;
    std::byte* const from = std::max(at, layout.readyEnd);
    std::byte* const end = std::min(from + kReadyStretchBytes, CurrentBufferEnd());
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    static const auto pageMask = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE)) - 1;
    const uintptr_t page = reinterpret_cast<uintptr_t>(from) & ~pageMask;
    ::madvise(reinterpret_cast<void*>(page), static_cast<size_t>(reinterpret_cast<uintptr_t>(end) - page),
              MADV_POPULATE_WRITE);  // a hint: an older kernel refuses it, and then nothing changes
#endif
    layout.readyEnd = end;
}

// Buffers 1 to 9 of a program lie one after another in one block of the
// System library, in a stretch aligned to kAreaAlignment; natively the
// stretch is asked for as huge pages. A long script fills every buffer, and
// each fresh page of memory costs a fault: hundreds of them, where one huge
// page needs one. Buffer 0 stays a block of its own: most scripts need no
// more, and a huge page would cost them more than the few pages they fill.
// Releasing buffer 1 releases the block, and with it 2 to 9.
#if defined(__linux__)
constexpr std::ptrdiff_t kAreaAlignment = std::ptrdiff_t{2} << 20;
#else
constexpr std::ptrdiff_t kAreaAlignment = 16;
#endif
constexpr int32_t kStretchBuffers = kPqCodeBufferCount - 1;

// A block that holds the later buffers, and where buffer 1 lies in it.
struct LaterBlock {
    void* block = nullptr;
    void* bufferOne = nullptr;
};
// One for each program alive that has later buffers: a script a running
// script calls or runs is compiled beside its caller's program, which is
// released after it.
std::vector<LaterBlock> laterBlocks;

void* LaterBuffer(const EngineState& s, int32_t index) {
    const std::ptrdiff_t bufferBytes = s.codeBufferSize;
    if (index > 1) return static_cast<std::byte*>(s.codeBuffers[1]) + (index - 1) * bufferBytes;
    // Whole aligned units, so the last buffers lie in a huge page too.
    const std::ptrdiff_t stretchBytes =
        (kStretchBuffers * bufferBytes + kAreaAlignment - 1) / kAreaAlignment * kAreaAlignment;
    const std::ptrdiff_t blockBytes = kAreaAlignment + stretchBytes;
    if (blockBytes > INT32_MAX) RaiseError(kErrorOutOfMemory);
    laterBlocks.reserve(laterBlocks.size() + 1);  // first, so keeping the block cannot fail
    void* const block = AllocateOrRaise(static_cast<int32_t>(blockBytes));
    const auto start = reinterpret_cast<uintptr_t>(block);
    const auto mask = static_cast<uintptr_t>(kAreaAlignment) - 1;
    std::byte* const stretch = static_cast<std::byte*>(block) + static_cast<std::ptrdiff_t>(((start + mask) & ~mask) - start);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A hint: where it is refused, the pages come one by one as before.
    ::madvise(stretch, static_cast<size_t>(stretchBytes), MADV_HUGEPAGE);
#endif
    laterBlocks.push_back({block, stretch});
    return stretch;
}

// A fresh node at, behind previous (null for the first node of a program).
ScriptNode* PlaceNode(std::byte* at, ScriptNode* previous) {
    auto* node = new (at) ScriptNode{};
    node->handler = interp::OperationHandler(interp::kCallTable, Operation::EndProgram);
    node->next = node + 1;
    node->previous = previous;
    if (previous != nullptr) {
        node->fileName = previous->fileName;
        node->text = previous->text;
        node->line = previous->line;
    }
    return node;
}

// Where the node after the open one goes: behind its data, or at the start
// of a new buffer when too little room is left.
std::byte* NextNodePlace() {
    EngineState& s = State();
    auto* behind = reinterpret_cast<std::byte*>(layout.open->next);
    if (CurrentBufferEnd() - behind >= kNodeRoomBytes) return behind;
    if (s.codeBufferIndex + 1 >= kPqCodeBufferCount) {
        RaiseLimitReached("Script too long: its compiled form needs more than " +
                          std::to_string(kPqCodeBufferCount) + " code buffers");
    }
    s.codeBuffers[s.codeBufferIndex + 1] = LaterBuffer(s, s.codeBufferIndex + 1);
    ++s.codeBufferIndex;
    layout.readyEnd = BufferStart(s.codeBufferIndex);
    return BufferStart(s.codeBufferIndex);
}

}  // namespace

void ReleaseCodeBuffers(EngineState& s) {
    FreeTableBlock(s.codeBuffers[0]);
    // A buffer 1 that is not one the layout made (a host's) is a block of
    // its own.
    void* const bufferOne = s.codeBuffers[1];
    const auto later = std::find_if(
        laterBlocks.begin(), laterBlocks.end(),
        [bufferOne](const LaterBlock& made) { return bufferOne != nullptr && made.bufferOne == bufferOne; });
    if (later != laterBlocks.end()) {
        FreeBlock(later->block);
        laterBlocks.erase(later);
    } else {
        FreeBlock(bufferOne);
    }
    for (void*& buffer : s.codeBuffers) buffer = nullptr;
}

void StartLayout() {
    EngineState& s = State();
    if (s.codeBuffers[0] == nullptr) RaiseError(kErrorOutOfMemory);
    s.codeBufferIndex = 0;
    layout = Layout{};
    // The first stretch comes page by page: most scripts need no more, and
    // for them the call would cost more than the pages it saves.
    layout.readyEnd = BufferStart(0) + kReadyStretchBytes;
    layout.open = PlaceNode(BufferStart(0), nullptr);
    s.startNode = layout.open;
}

ScriptNode* OpenNode() {
    return layout.open;
}

CellWriter WriterBehindOpenNode() {
    auto* first = reinterpret_cast<interp::OperandCell*>(layout.open->next);
    auto* limit = reinterpret_cast<interp::OperandCell*>(CurrentBufferEnd());
    return {first, limit};
}

void KeepWritten(const CellWriter& writer) {
    layout.open->next = reinterpret_cast<ScriptNode*>(writer.position);
}

PqWord CompileOperand(const char* text, int32_t& position, PqWord type) {
    return WriteBehindOpenNode([&](CellWriter& writer) { CompileExpression(text, position, writer, type); });
}

void Fill(Operation operation, PqWord a, PqWord b, PqWord c) {
    FillWith(interp::OperationHandler(State().interpreterMode, operation), a, b, c);
}

void FillWith(interp::NodeHandler handler, PqWord a, PqWord b, PqWord c) {
    ScriptNode* node = layout.open;
    node->handler = handler;
    node->operandA = a;
    node->operandB = b;
    node->operandC = c;
    layout.filled = true;
}

bool OpenNodeFilled() {
    return layout.filled;
}

ScriptNode* FinishNode() {
    ScriptNode* finished = layout.open;
    std::byte* at = NextNodePlace();
    ReadyAhead(at);
    finished->next = reinterpret_cast<ScriptNode*>(at);
    layout.open = PlaceNode(at, finished);
    layout.filled = false;
    return finished;
}

void EndStatementNode() {
    if (layout.filled) FinishNode();
}

// Telling a node's kind searches the handler rows, and the block statements
// ask it of node after node as they look back for their openings. A
// handler's kind never changes, so the kinds told are kept in a small open
// table, each with its handler's address in one word: the address below bit
// 48 (where every user address lies), the kind above it. Two threads that
// compile share it safely: a slot is only ever filled once, and every word
// in it is true. A handler that finds no room is searched for every time.
namespace {

constexpr int kKindShift = 48;
constexpr size_t kToldSlots = 256;
constexpr size_t kToldProbes = 8;
std::array<std::atomic<uint64_t>, kToldSlots> toldKinds{};

}  // namespace

Operation KindOf(const ScriptNode* node) {
    if (node == nullptr || node->handler == nullptr) return interp::OperationOf(node);
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node->handler));
    if ((address >> kKindShift) != 0) return interp::OperationOf(node);
    size_t slot = static_cast<size_t>((address * 0x9E3779B97F4A7C15ULL) >> 56);
    for (size_t probe = 0; probe < kToldProbes; ++probe, slot = (slot + 1) % kToldSlots) {
        uint64_t word = toldKinds[slot].load(std::memory_order_relaxed);
        if (word == 0) {
            const Operation kind = interp::OperationOf(node);
            const uint64_t told = address | (static_cast<uint64_t>(kind) << kKindShift);
            if (toldKinds[slot].compare_exchange_strong(word, told, std::memory_order_relaxed)) return kind;
            // Another thread filled the slot first: word is what it wrote.
        }
        if ((word & ((uint64_t{1} << kKindShift) - 1)) == address) {
            return static_cast<Operation>(word >> kKindShift);
        }
    }
    return interp::OperationOf(node);
}

}  // namespace engine::compiler
