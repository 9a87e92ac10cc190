// Compile-time checks of the public records beyond their frozen layouts: a
// nested run and an IncludeRecord copy the state block byte for byte, and the
// engine zero-fills tables and copies rows, so every record must be plain.
#include "engine/abi/engine_state.h"

#include <type_traits>

#include "engine/abi/engine_exports.h"
#include "engine/abi/plugin_api.h"
#include "engine/abi/production.h"

namespace {

template <typename T>
constexpr bool kPlain = std::is_standard_layout_v<T>&& std::is_trivially_copyable_v<T>;

static_assert(kPlain<EngineState> && std::is_same_v<IncludeRecord, EngineState>);
static_assert(kPlain<ProcedureEntry> && kPlain<LabelEntry> && kPlain<StatementKeyword>);
static_assert(kPlain<ClassEntry> && kPlain<InstructionEntry> && kPlain<NamedInstructionEntry>);
static_assert(kPlain<ServiceEntry> && kPlain<PlayerEvent> && kPlain<PqScriptProc>);
static_assert(kPlain<ClassDef> && kPlain<InstructionDef> && kPlain<PluginInfo> && kPlain<PluginHost>);
static_assert(kPlain<VersionBlock> && kPlain<VariableEntry> && kPlain<StringCell>);

}  // namespace
