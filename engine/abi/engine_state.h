/* EngineState, the engine's one state block, and the records hosts read
 * through it: the procedure and label tables, the statement keywords, the
 * class and instruction registry, the named services and player events.
 *
 * StudioInitPqnet and EXEInitPqnet return the block's address, which stays the
 * same while the library is loaded. The editor reads the registry tables
 * after StudioInitPqnet, and the procedure table and string pool between
 * StudioUpdateInfoPqnet and StudioEndUpdateInfoPqnet; it writes nothing. A
 * player writes scriptPath (and may write commandLine and stopRequest) and
 * calls the five engine functions. Hosts read fields by name; the offsets
 * frozen below are what a host compiled against this header relies on.
 *
 * The block is also the engine's working state. A nested script run saves and
 * restores it whole, and an IncludeRecord is a copy of the whole block, so
 * whatever belongs to one running script lives inside it. Every block it
 * points to comes from the System library's AllocateMemory. Records the
 * engine keeps to itself (ScriptNode, DefineEntry) are opaque here. No field is guarded by a lock: a host
 * calls the engine from one thread only.
 */
#ifndef ORBELIN_ENGINE_ABI_ENGINE_STATE_H
#define ORBELIN_ENGINE_ABI_ENGINE_STATE_H

#include "engine/abi/engine_types.h"

#ifdef __cplusplus
extern "C" {
#endif

struct ScriptNode;        /* a compiled statement */
struct DefineEntry;       /* a #define */
struct StatementCompiler; /* the statement compiler's state */
struct PqArchive;         /* an open container file of the System library */
struct PluginHost;        /* plugin_api.h */

enum {
    kPqPathSize = 260,       /* scriptPath, scriptFolder: at most 259 characters and a NUL */
    kPqNameSize = 64,        /* procedure and label names: at most 62 characters */
    kPqMaxParameters = 32,   /* slots of a procedure's parameter tables (31 parameters and a 0) */
    kPqCodeBufferCount = 10, /* code buffers of a compiled script */
    kPqVariableBlockCount = 10
};

/* ---- Variables ---------------------------------------------------------- */

/* VariableEntry.flags: the value type (the sigil), and how the variable is
 * declared. */
enum PqVariableFlags {
    kPqVariableNumber = 1,         /* "%": value holds the integer */
    kPqVariableString = 2,         /* "$": data points at its StringCells */
    kPqVariableObject = 4,         /* "@": value holds the object id */
    kPqVariableFloat = 0x20000000, /* "!": value holds the float's bits */
    kPqVariableTypeMask = 0x20000007,
    kPqVariableFilePrivate = 0x04000000, /* visible only in the file of scopeNumber */
    kPqVariableKept = 0x10000000,        /* declared private: keeps its value between calls */
    kPqVariableLocal = 0x40000000,       /* a procedure's local variable or parameter */
    kPqVariableArray = (int)0x80000000   /* data points at the cells of an array */
};

/* One string value: a string variable is an array of such cells, of which a
 * plain string variable has one. */
typedef struct StringCell {
    int32_t length;   /* bytes of the text */
    int32_t position; /* a character position an indexed store sets and the store clears */
    char* text;       /* a NUL-terminated block of its own, or null for an empty text */
} StringCell;
static_assert(sizeof(StringCell) == 16, "StringCell layout");
static_assert(offsetof(StringCell, length) == 0, "StringCell layout");
static_assert(offsetof(StringCell, text) == 8, "StringCell layout");

/* A script variable, as findVariable returns it. A host reads name and
 * flags, and the value by type: the integer, the float's bits or the object
 * id in value for a plain "%", "!" or "@" variable; the text of the first
 * StringCell at data for a "$" variable. An array (kPqVariableArray) keeps
 * its cells at data: dimension1 x dimension2 32-bit cells for a numeric one,
 * the first index running fastest; dimension2 rows of dimension1 StringCells
 * for a string one, of which the first of each row holds the row's text.
 * The record belongs to the engine: a host writes a value only as a script
 * assignment would (an integer into value), never data. */
typedef struct VariableEntry {
    char name[32];  /* without its sigil, at most 30 characters */
    uint32_t flags; /* PqVariableFlags */
    uint32_t reserved;
    int32_t scopeNumber; /* the declaring file's number, for file-private variables */
    int32_t dimension1;  /* cells per row */
    int32_t dimension2;  /* rows */
    int32_t origin1;     /* first index origin, negated (-1: origin 1) */
    int32_t origin2;     /* second index origin, negated */
    uint32_t value;      /* integer, float bits or object id */
    void* data;          /* the cells of an array, or the StringCells of a string variable */
} VariableEntry;
static_assert(sizeof(VariableEntry) == 72, "VariableEntry layout");
static_assert(offsetof(VariableEntry, name) == 0, "VariableEntry layout");
static_assert(offsetof(VariableEntry, flags) == 32, "VariableEntry layout");
static_assert(offsetof(VariableEntry, scopeNumber) == 40, "VariableEntry layout");
static_assert(offsetof(VariableEntry, dimension1) == 44, "VariableEntry layout");
static_assert(offsetof(VariableEntry, dimension2) == 48, "VariableEntry layout");
static_assert(offsetof(VariableEntry, origin1) == 52, "VariableEntry layout");
static_assert(offsetof(VariableEntry, origin2) == 56, "VariableEntry layout");
static_assert(offsetof(VariableEntry, value) == 60, "VariableEntry layout");
static_assert(offsetof(VariableEntry, data) == 64, "VariableEntry layout");

/* ---- Procedures and labels ---------------------------------------------- */

/* ProcedureEntry.kind */
enum PqProcedureKind { kPqProcedureKindFunction = 1, kPqProcedureKindProcedure = 2 };

/* ProcedureEntry.parameterKinds, one byte per parameter, 0 after the last. */
enum PqParameterKind {
    kPqParameterNumber = 1, /* "%" */
    kPqParameterFloat = 2,  /* "!" */
    kPqParameterString = 3, /* "$" */
    kPqParameterLabel = 4,
    kPqParameterProcedure = 5,
    kPqParameterObject = 6 /* "@" */
};

/* ProcedureEntry.flags */
enum PqProcedureFlags {
    kPqProcedureCallback = 0x01000000,  /* declared by callback: assignable */
    kPqProcedureParameter = 0x02000000, /* describes a procedure parameter */
    kPqProcedurePrivate = 0x04000000    /* private to the file of scopeNumber */
};

typedef struct LabelEntry LabelEntry;
typedef struct ProcedureEntry ProcedureEntry;

/* What a parameter is bound to (filled by the full compile). */
typedef union ProcedureParameter {
    struct VariableEntry* variable; /* a value parameter's variable */
    ProcedureEntry* procedure;      /* a procedure parameter's entry in parameterProcedures */
} ProcedureParameter;

/* A declared procedure or function. The table holds 256 entries and ends at
 * the first entry with an empty name. After a declarations-only update the
 * name, kinds, result type, line and file are filled; the full compile fills
 * the rest. */
struct ProcedureEntry {
    char name[kPqNameSize];
    uint8_t parameterKinds[kPqMaxParameters]; /* PqParameterKind, 0 after the last */
    ProcedureParameter parameters[kPqMaxParameters];
    int32_t kind;       /* PqProcedureKind */
    int32_t resultType; /* PqValueType */
    uint32_t reserved;
    uint32_t flags;               /* PqProcedureFlags */
    int32_t scopeNumber;          /* 1 for public procedures, the declaring file's number for private ones */
    struct ScriptNode* startNode; /* the procedure's first node */
    struct VariableEntry* variableBlocks[kPqVariableBlockCount]; /* own variables, 128 per block */
    LabelEntry* labels;                                          /* the procedure's label list, or null */
    ProcedureEntry* parameterProcedures;                         /* 32 entries, allocated on first use */
    int32_t variableCount;                                       /* number of own variables */
    int32_t declarationLineNo;                                   /* 1-based */
    const char* fileName; /* the declaring file, an entry of the file-name list */
    /* Makes the procedure callable by native code: handed to "l" arguments and
     * used by player-event delivery. */
    PqScriptProc nativeStub;
};
static_assert(sizeof(ProcedureEntry) == 512, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, name) == 0, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, parameterKinds) == 64, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, parameters) == 96, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, kind) == 352, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, resultType) == 356, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, flags) == 364, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, scopeNumber) == 368, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, startNode) == 376, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, variableBlocks) == 384, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, labels) == 464, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, parameterProcedures) == 472, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, variableCount) == 480, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, declarationLineNo) == 484, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, fileName) == 488, "ProcedureEntry layout");
static_assert(offsetof(ProcedureEntry, nativeStub) == 496, "ProcedureEntry layout");

/* LabelEntry.flags */
enum { kPqLabelAlias = 0x02000000 }; /* the entry stands for the label in target.label */

/* A label. The main table holds 128 entries and each procedure may have its
 * own list; both end at the first entry with an empty name. The language has
 * no statement that creates labels, so the tables stay empty. */
struct LabelEntry {
    uint32_t flags;
    char name[kPqNameSize];
    union {
        struct ScriptNode* node; /* the label's node */
        LabelEntry* label;       /* with kPqLabelAlias: the label it stands for */
    } target;
    int32_t lineNo;           /* 1-based */
    const char* fileName;     /* the declaring file, an entry of the file-name list */
    const PqScriptProc* proc; /* what an "l" argument naming the label receives */
    uint8_t reserved[12];
};
static_assert(sizeof(LabelEntry) == 120, "LabelEntry layout");
static_assert(offsetof(LabelEntry, flags) == 0, "LabelEntry layout");
static_assert(offsetof(LabelEntry, name) == 4, "LabelEntry layout");
static_assert(offsetof(LabelEntry, target) == 72, "LabelEntry layout");
static_assert(offsetof(LabelEntry, lineNo) == 80, "LabelEntry layout");
static_assert(offsetof(LabelEntry, fileName) == 88, "LabelEntry layout");
static_assert(offsetof(LabelEntry, proc) == 96, "LabelEntry layout");

/* ---- Statement keywords ----------------------------------------------------- */

/* StatementKeyword.flags */
enum { kPqKeywordParenthesised = 1 }; /* the keyword is followed by "(" and its argument by ")" */

/* One row of the statement table. The rows with a compile handler come first
 * (the editor colours exactly those); the directives follow without one, and
 * a row with an empty keyword ends the table. */
typedef struct StatementKeyword {
    const char* keyword;
    /* Compiles the statement's argument; hosts only test it for null. */
    void (*compile)(struct StatementCompiler* compiler);
    int32_t flags;
} StatementKeyword;
static_assert(sizeof(StatementKeyword) == 24, "StatementKeyword layout");
static_assert(offsetof(StatementKeyword, keyword) == 0, "StatementKeyword layout");
static_assert(offsetof(StatementKeyword, compile) == 8, "StatementKeyword layout");
static_assert(offsetof(StatementKeyword, flags) == 16, "StatementKeyword layout");

/* ---- Class and instruction registry ------------------------------------------ */

/* Each registry table is allocated one entry larger than its capacity and
 * that entry stays zero, so a reader walks it to the first null name (for
 * namedInstructions: the first null className). An empty table is null. */

/* InstructionEntry.stringArguments */
enum { kPqHasStringArguments = 1 }; /* the signature holds "s" or "S" */

/* A registered instruction (copied from its InstructionDef). */
typedef struct InstructionEntry {
    const char* name; /* the row's text, kept by pointer */
    int32_t reserved;
    uint32_t requiredFlags;
    uint32_t requiredFlags2;
    uint32_t stringArguments; /* kPqHasStringArguments */
    int32_t argumentCount;    /* number of signature letters */
    const char* signature;
    uint8_t reserved2[128];
    int32_t kind;        /* PqInstructionKind (plugin_api.h) */
    uint32_t resultType; /* PqValueType */
    PqInstructionHandler handler;
    uint8_t reserved3[8];
} InstructionEntry;
static_assert(sizeof(InstructionEntry) == 192, "InstructionEntry layout");
static_assert(offsetof(InstructionEntry, name) == 0, "InstructionEntry layout");
static_assert(offsetof(InstructionEntry, reserved) == 8, "InstructionEntry layout");
static_assert(offsetof(InstructionEntry, requiredFlags) == 12, "InstructionEntry layout");
static_assert(offsetof(InstructionEntry, requiredFlags2) == 16, "InstructionEntry layout");
static_assert(offsetof(InstructionEntry, stringArguments) == 20, "InstructionEntry layout");
static_assert(offsetof(InstructionEntry, argumentCount) == 24, "InstructionEntry layout");
static_assert(offsetof(InstructionEntry, signature) == 32, "InstructionEntry layout");
static_assert(offsetof(InstructionEntry, kind) == 168, "InstructionEntry layout");
static_assert(offsetof(InstructionEntry, resultType) == 172, "InstructionEntry layout");
static_assert(offsetof(InstructionEntry, handler) == 176, "InstructionEntry layout");

/* An instruction added to a class by the class's name. */
typedef struct NamedInstructionEntry {
    InstructionEntry instruction;
    const char* className; /* kept by pointer */
} NamedInstructionEntry;
static_assert(sizeof(NamedInstructionEntry) == 200, "NamedInstructionEntry layout");
static_assert(offsetof(NamedInstructionEntry, instruction) == 0, "NamedInstructionEntry layout");
static_assert(offsetof(NamedInstructionEntry, className) == 192, "NamedInstructionEntry layout");

/* One slot of a class's instruction list, which ends at a zero slot. */
typedef union ClassInstructionSlot {
    PqWord index; /* until the link pass: an index into EngineState.instructions */
    /* after it: an entry of instructions, globalInstructions or namedInstructions
     * (a NamedInstructionEntry begins with its InstructionEntry) */
    const InstructionEntry* entry;
} ClassInstructionSlot;

/* A registered class (copied from its ClassDef). The table is sorted by name,
 * ASCII case folded. */
typedef struct ClassEntry {
    const char* name; /* the ClassDef's text, kept by pointer */
    int32_t reserved;
    uint32_t flags;
    uint32_t flags2;
    int32_t listCount;    /* instructions of the class */
    int32_t listCapacity; /* allocated slots, not counting the zero slot */
    ClassInstructionSlot* instructionList;
    PqClassStartFn start;
    PqClassFrameFn frame;
    PqClassStopFn stop;
    int32_t reserved2[2];
} ClassEntry;
static_assert(sizeof(ClassEntry) == 72, "ClassEntry layout");
static_assert(offsetof(ClassEntry, name) == 0, "ClassEntry layout");
static_assert(offsetof(ClassEntry, reserved) == 8, "ClassEntry layout");
static_assert(offsetof(ClassEntry, flags) == 12, "ClassEntry layout");
static_assert(offsetof(ClassEntry, flags2) == 16, "ClassEntry layout");
static_assert(offsetof(ClassEntry, listCount) == 20, "ClassEntry layout");
static_assert(offsetof(ClassEntry, listCapacity) == 24, "ClassEntry layout");
static_assert(offsetof(ClassEntry, instructionList) == 32, "ClassEntry layout");
static_assert(offsetof(ClassEntry, start) == 40, "ClassEntry layout");
static_assert(offsetof(ClassEntry, frame) == 48, "ClassEntry layout");
static_assert(offsetof(ClassEntry, stop) == 56, "ClassEntry layout");

/* A service published by RegisterService. */
typedef struct ServiceEntry {
    void* value;      /* the service record; its first 32-bit word is its version */
    const char* name; /* kept by pointer */
} ServiceEntry;
static_assert(sizeof(ServiceEntry) == 16, "ServiceEntry layout");
static_assert(offsetof(ServiceEntry, value) == 0, "ServiceEntry layout");
static_assert(offsetof(ServiceEntry, name) == 8, "ServiceEntry layout");

/* ---- Player events ---------------------------------------------------------- */

/* Three numbers a host posts (postPlayerEvent), passed unchanged to the script
 * procedure "TindrallEvent". */
typedef struct PlayerEvent {
    int32_t a;
    int32_t b;
    int32_t c;
} PlayerEvent;
static_assert(sizeof(PlayerEvent) == 12, "PlayerEvent layout");

/* ---- The state block ------------------------------------------------------- */

/* Flags of EXEInitPqnetEx and EXEStartScript, kept in EngineState.initFlags
 * (the start flags replace the init flags). */
enum PqEngineFlags {
    kPqStartReportErrorsOnly = 0x02, /* report errors on the console; never run the error script */
    kPqStartEmbeddedRun = 0x04,
    kPqStartFullScreen = 0x08,
    kPqInitQuiet = 0x40,          /* no console lines while plug-ins load */
    kPqInitNoPlugins = 0x80,      /* load no plug-ins */
    kPqInitEmbeddedEngine = 0x100 /* the engine runs embedded in another program */
};

typedef struct EngineState EngineState;
/* While an included file compiles, the compiler keeps a copy of the whole
 * block; the copies form the list at EngineState.includeChain. */
typedef struct EngineState IncludeRecord;

/* The five engine functions a player calls through the block. runScript,
 * callScript and stopScript unwind the running script, so a host calls them
 * only from code the running script reached on this thread (an instruction
 * handler, a callback), never from a window procedure. */

/* The variable named name (without sigil, ASCII case folded) whose flags hold
 * every type bit of typeMask, searched in the given variable blocks (pass
 * globalBlocks for a global); null when none. spare is not read. */
typedef struct VariableEntry* (*PqFindVariableFn)(const char* name, struct VariableEntry* const* blocks,
                                                  uint32_t typeMask, PqWord spare);
/* Runs the named script with the command line in place of the current one;
 * the current script then ends with code -3. Does not return. */
typedef void (*PqRunScriptFn)(const char* scriptName, const char* commandLine);
/* Runs the named script with the command line and returns its result code. */
typedef int32_t (*PqCallScriptFn)(const char* scriptName, const char* commandLine);
/* Ends the running script with code -3. Does not return. */
typedef void (*PqStopScriptFn)(void);
/* Queues a PlayerEvent for the script; at most 16 wait, later ones are
 * dropped. Only from the thread that runs the script (a window procedure or
 * callback reached through the message pump). */
typedef void (*PqPostPlayerEventFn)(int32_t a, int32_t b, int32_t c);

/* The run loop: runs from the node and returns the run's result word. */
typedef PqWord (*PqRunEntryFn)(struct ScriptNode* start);

struct EngineState {
    uint32_t engineVersion; /* kPqEngineVersion; set by StudioInitPqnet and every compile */
    int32_t compileMode;    /* file being compiled: 1 script or include, 2 module; bit 0 set at the end */
    char scriptPath[kPqPathSize]; /* the script to load; a player writes it before EXEStartScript */

    char* fileTable;           /* files compiled so far: 4096 bytes of records */
    int32_t fileTableLength;   /* used bytes */
    int32_t currentFileOffset; /* the current file's name in fileTable */
    char* sourceText;          /* text being compiled (length + 16 bytes allocated) */
    int32_t sourceLength;      /* bytes */
    /* Command line of the running script; null unless a host stores a block
     * from AllocateMemory here before EXEStartScript (the engine frees it). */
    char* commandLine;
    char* errorText; /* replaces the error table's text in the next report */

    void* codeBuffers[kPqCodeBufferCount]; /* node storage, codeBufferSize bytes each */
    struct ScriptNode* startNode;          /* where a run starts */
    int32_t interpreterMode;               /* node handler row: 0 the call table, 1 threaded */
    PqRunEntryFn runEntry;                 /* EXERun calls it with startNode */
    int32_t codeBufferIndex;               /* the buffer being filled */
    int32_t globalCount;                   /* global variables */
    struct VariableEntry* globalBlocks[kPqVariableBlockCount]; /* null-terminated, variablesPerBlock each */
    int32_t reserved0;                                         /* cleared with the procedure table */
    ProcedureEntry* procedures; /* procedureCapacity entries; null outside a compile */
    int32_t reserved1;
    LabelEntry* mainLabels; /* labels of the main program, 128 entries */
    int32_t defineCount;
    struct DefineEntry* defines; /* sorted; freed at the end of every compile, so hosts see null */

    int32_t classCount;
    int32_t classCapacity;
    ClassEntry* classes;
    int32_t instructionCount;
    int32_t instructionCapacity;
    InstructionEntry* instructions; /* class instructions */
    int32_t globalInstructionCount;
    int32_t globalInstructionCapacity;
    InstructionEntry* globalInstructions; /* instructions for every class with the required flags */
    int32_t namedInstructionCount;
    int32_t namedInstructionCapacity;
    NamedInstructionEntry* namedInstructions; /* instructions added by class name */
    int32_t serviceCount;
    int32_t serviceCapacity;
    ServiceEntry* services;

    const StatementKeyword* statementKeywords;
    /* String literals of the last full compile, each NUL-terminated, one after
     * the other in script order (64 KB block). */
    char* stringPool;
    int32_t stringPoolLength; /* used bytes */

    int32_t openIfCount; /* while compiling the nesting level, while running the block counter */
    int32_t callDepth;   /* procedure calls while running (limit 2048) */
    int32_t openRepeatCount;
    int32_t openForCount;
    int32_t openSwitchCount;
    int32_t openProcedureCount;
    int32_t reserved2; /* cleared when a nested run starts */
    int32_t openDoCount;
    int32_t moduleNumber;              /* number of the file being compiled (1 for the prelude and script) */
    PqWord catchPoint[8];              /* the active catch point's state; restored with the block */
    int32_t busyFlag;                  /* non-zero: message pumps run no per-frame callbacks */
    struct PqArchive* systemArchive;   /* "system.dat", or null */
    ClassEntry** frameCallbackClasses; /* null-terminated: classes with a per-frame callback */

    int32_t procedureCapacity;   /* 256 */
    int32_t variablesPerBlock;   /* 128 */
    int32_t defineCapacity;      /* 1024 */
    int32_t codeBufferSize;      /* 0x40000 bytes: 64-bit nodes and cells are twice as wide */
    int32_t defaultDimension1;   /* 32: first size of an array made without a dim */
    int32_t defaultDimension2;   /* 32 */
    int32_t newVariableWord1;    /* -1: copied into every new variable */
    int32_t newVariableWord2;    /* -1 */
    IncludeRecord* includeChain; /* first IncludeRecord; each links the next through its own field */
    int32_t playerInitialised;   /* 1 after EXEInitPqnet */
    /* A bundle's packed script form, open beside productionArchive while its
     * script runs from inside it; null otherwise. */
    uint8_t reserved3[4];
    struct PqArchive* scriptFormArchive;
    uint8_t reserved5[40];

    struct PqArchive* productionArchive; /* the running production, or null */
    char* includedFiles;                 /* files the script loaded: 4096 bytes of records */
    int32_t includedFilesLength;         /* used bytes */
    int32_t currentIncludedOffset;       /* the current record in includedFiles */

    PqFindVariableFn findVariable;
    PqRunScriptFn runScript;
    PqCallScriptFn callScript;
    PqStopScriptFn stopScript;
    PqPostPlayerEventFn postPlayerEvent;
    /* A player whose window has a parent window sets it non-zero; the next
     * message pump ends the script with -2. */
    int32_t stopRequest;

    char scriptFolder[kPqPathSize]; /* folder of the loaded script, "" when it could not be entered */
    uint32_t productionFlags;       /* the production's flags (production.h); 0x10000 for a plain script */
    const struct PluginHost* pluginHost; /* the services table; null in the editor */
    uint32_t initFlags;                  /* PqEngineFlags */
    char* outputText;                    /* text of output statements, grown in steps of 64 KB */
    int32_t outputLength;                /* used bytes */
    int32_t outputCapacity;              /* allocated bytes */
    uint8_t reserved4[260];
};

/* Hosts and the engine's own units rely on these offsets; they change only
 * together with every host. */
static_assert(sizeof(EngineState) == 1512, "EngineState layout");
static_assert(offsetof(EngineState, engineVersion) == 0, "EngineState layout");
static_assert(offsetof(EngineState, compileMode) == 4, "EngineState layout");
static_assert(offsetof(EngineState, scriptPath) == 8, "EngineState layout");
static_assert(offsetof(EngineState, fileTable) == 272, "EngineState layout");
static_assert(offsetof(EngineState, fileTableLength) == 280, "EngineState layout");
static_assert(offsetof(EngineState, currentFileOffset) == 284, "EngineState layout");
static_assert(offsetof(EngineState, sourceText) == 288, "EngineState layout");
static_assert(offsetof(EngineState, sourceLength) == 296, "EngineState layout");
static_assert(offsetof(EngineState, commandLine) == 304, "EngineState layout");
static_assert(offsetof(EngineState, errorText) == 312, "EngineState layout");
static_assert(offsetof(EngineState, codeBuffers) == 320, "EngineState layout");
static_assert(offsetof(EngineState, startNode) == 400, "EngineState layout");
static_assert(offsetof(EngineState, interpreterMode) == 408, "EngineState layout");
static_assert(offsetof(EngineState, runEntry) == 416, "EngineState layout");
static_assert(offsetof(EngineState, codeBufferIndex) == 424, "EngineState layout");
static_assert(offsetof(EngineState, globalCount) == 428, "EngineState layout");
static_assert(offsetof(EngineState, globalBlocks) == 432, "EngineState layout");
static_assert(offsetof(EngineState, reserved0) == 512, "EngineState layout");
static_assert(offsetof(EngineState, procedures) == 520, "EngineState layout");
static_assert(offsetof(EngineState, reserved1) == 528, "EngineState layout");
static_assert(offsetof(EngineState, mainLabels) == 536, "EngineState layout");
static_assert(offsetof(EngineState, defineCount) == 544, "EngineState layout");
static_assert(offsetof(EngineState, defines) == 552, "EngineState layout");
static_assert(offsetof(EngineState, classCount) == 560, "EngineState layout");
static_assert(offsetof(EngineState, classCapacity) == 564, "EngineState layout");
static_assert(offsetof(EngineState, classes) == 568, "EngineState layout");
static_assert(offsetof(EngineState, instructionCount) == 576, "EngineState layout");
static_assert(offsetof(EngineState, instructionCapacity) == 580, "EngineState layout");
static_assert(offsetof(EngineState, instructions) == 584, "EngineState layout");
static_assert(offsetof(EngineState, globalInstructionCount) == 592, "EngineState layout");
static_assert(offsetof(EngineState, globalInstructionCapacity) == 596, "EngineState layout");
static_assert(offsetof(EngineState, globalInstructions) == 600, "EngineState layout");
static_assert(offsetof(EngineState, namedInstructionCount) == 608, "EngineState layout");
static_assert(offsetof(EngineState, namedInstructionCapacity) == 612, "EngineState layout");
static_assert(offsetof(EngineState, namedInstructions) == 616, "EngineState layout");
static_assert(offsetof(EngineState, serviceCount) == 624, "EngineState layout");
static_assert(offsetof(EngineState, serviceCapacity) == 628, "EngineState layout");
static_assert(offsetof(EngineState, services) == 632, "EngineState layout");
static_assert(offsetof(EngineState, statementKeywords) == 640, "EngineState layout");
static_assert(offsetof(EngineState, stringPool) == 648, "EngineState layout");
static_assert(offsetof(EngineState, stringPoolLength) == 656, "EngineState layout");
static_assert(offsetof(EngineState, openIfCount) == 660, "EngineState layout");
static_assert(offsetof(EngineState, callDepth) == 664, "EngineState layout");
static_assert(offsetof(EngineState, openRepeatCount) == 668, "EngineState layout");
static_assert(offsetof(EngineState, openForCount) == 672, "EngineState layout");
static_assert(offsetof(EngineState, openSwitchCount) == 676, "EngineState layout");
static_assert(offsetof(EngineState, openProcedureCount) == 680, "EngineState layout");
static_assert(offsetof(EngineState, reserved2) == 684, "EngineState layout");
static_assert(offsetof(EngineState, openDoCount) == 688, "EngineState layout");
static_assert(offsetof(EngineState, moduleNumber) == 692, "EngineState layout");
static_assert(offsetof(EngineState, catchPoint) == 696, "EngineState layout");
static_assert(offsetof(EngineState, busyFlag) == 760, "EngineState layout");
static_assert(offsetof(EngineState, systemArchive) == 768, "EngineState layout");
static_assert(offsetof(EngineState, frameCallbackClasses) == 776, "EngineState layout");
static_assert(offsetof(EngineState, procedureCapacity) == 784, "EngineState layout");
static_assert(offsetof(EngineState, variablesPerBlock) == 788, "EngineState layout");
static_assert(offsetof(EngineState, defineCapacity) == 792, "EngineState layout");
static_assert(offsetof(EngineState, codeBufferSize) == 796, "EngineState layout");
static_assert(offsetof(EngineState, defaultDimension1) == 800, "EngineState layout");
static_assert(offsetof(EngineState, defaultDimension2) == 804, "EngineState layout");
static_assert(offsetof(EngineState, newVariableWord1) == 808, "EngineState layout");
static_assert(offsetof(EngineState, newVariableWord2) == 812, "EngineState layout");
static_assert(offsetof(EngineState, includeChain) == 816, "EngineState layout");
static_assert(offsetof(EngineState, playerInitialised) == 824, "EngineState layout");
static_assert(offsetof(EngineState, reserved3) == 828, "EngineState layout");
static_assert(offsetof(EngineState, scriptFormArchive) == 832, "EngineState layout");
static_assert(offsetof(EngineState, reserved5) == 840, "EngineState layout");
static_assert(offsetof(EngineState, productionArchive) == 880, "EngineState layout");
static_assert(offsetof(EngineState, includedFiles) == 888, "EngineState layout");
static_assert(offsetof(EngineState, includedFilesLength) == 896, "EngineState layout");
static_assert(offsetof(EngineState, currentIncludedOffset) == 900, "EngineState layout");
static_assert(offsetof(EngineState, findVariable) == 904, "EngineState layout");
static_assert(offsetof(EngineState, runScript) == 912, "EngineState layout");
static_assert(offsetof(EngineState, callScript) == 920, "EngineState layout");
static_assert(offsetof(EngineState, stopScript) == 928, "EngineState layout");
static_assert(offsetof(EngineState, postPlayerEvent) == 936, "EngineState layout");
static_assert(offsetof(EngineState, stopRequest) == 944, "EngineState layout");
static_assert(offsetof(EngineState, scriptFolder) == 948, "EngineState layout");
static_assert(offsetof(EngineState, productionFlags) == 1208, "EngineState layout");
static_assert(offsetof(EngineState, pluginHost) == 1216, "EngineState layout");
static_assert(offsetof(EngineState, initFlags) == 1224, "EngineState layout");
static_assert(offsetof(EngineState, outputText) == 1232, "EngineState layout");
static_assert(offsetof(EngineState, outputLength) == 1240, "EngineState layout");
static_assert(offsetof(EngineState, outputCapacity) == 1244, "EngineState layout");
static_assert(offsetof(EngineState, reserved4) == 1248, "EngineState layout");

#ifdef __cplusplus
}
#endif

#endif /* ORBELIN_ENGINE_ABI_ENGINE_STATE_H */
