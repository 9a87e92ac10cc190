/* The engine plug-in interface: the rows a plug-in declares its classes and
 * instructions with, the services table the engine hands it, and its three
 * entry points.
 *
 * A plug-in is a library "*.PQO" in the engine's "stdplugs" folder exporting
 * GetPluginInformation, RegisterPlugin and UnRegisterPlugin with C linkage.
 * The engine copies each ClassDef and InstructionDef row into its registry but
 * keeps the name, signature and class-name texts, the callbacks and the
 * handlers by address, so all of them must stay valid while the plug-in is
 * loaded. Every entry point, service, callback and handler runs on the thread
 * that runs the engine.
 *
 * C++ plug-ins can write a handler with a natural prototype and wrap it with
 * pq::AdaptHandler (at the end of this header).
 */
#ifndef ORBELIN_ENGINE_ABI_PLUGIN_API_H
#define ORBELIN_ENGINE_ABI_PLUGIN_API_H

#include "engine/abi/engine_types.h"

#if defined(_WIN32)
#define ORBELIN_PLUGIN_EXPORT __declspec(dllexport)
#else
#define ORBELIN_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The registry's record of a class (engine_state.h); a plug-in only passes it
 * back to AddInstruction. */
struct ClassEntry;

/* Services table version in PluginHost.hostVersion. */
enum { kPqHostVersion = 0x450 };

/* Signature letters, one per handler argument, at most kPqMaxArguments. What
 * the handler's argument word holds: */
enum PqSignatureLetter {
    kPqArgNumber = 'n',     /* int32_t in the low half */
    kPqArgFloat = 'f',      /* float bit pattern in the low half */
    kPqArgObject = 'h',     /* object id (int32_t) in the low half */
    kPqArgString = 's',     /* const char*: a temporary copy, freed after the call */
    kPqArgStringExpr = 'S', /* const char*: compiled as a string expression */
    kPqArgNumberVar = 'N',  /* address of the variable's or element's 32-bit integer */
    kPqArgFloatVar = 'F',   /* address of the variable's or element's 32-bit float */
    kPqArgObjectVar = 'H',  /* address of the variable's or element's 32-bit object id */
    kPqArgProcedure = 'l'   /* const PqScriptProc*: a label or procedure named in the call */
};
enum { kPqMaxArguments = 32 };

/* PluginHost.GetRunFlags */
enum { kPqRunEmbedded = 0x200 }; /* the engine runs embedded in another program */

/* InstructionDef.kind */
enum PqInstructionKind {
    kPqInstructionFunction = 1, /* has a result, usable in expressions */
    kPqInstructionStatement = 2
};

/* A class as the registering code declares it (AddClass). Field order is the
 * interface: rows are usually written positionally. */
typedef struct ClassDef {
    const char* name;     /* class name; kept by pointer */
    int32_t reserved;     /* copied into the registry, no other use */
    uint32_t flags;       /* capability flags, matched by global instructions */
    uint32_t flags2;      /* second capability flags */
    PqClassStartFn start; /* each may be null */
    PqClassFrameFn frame;
    PqClassStopFn stop;
} ClassDef;
static_assert(sizeof(ClassDef) == 48, "ClassDef layout");
static_assert(offsetof(ClassDef, name) == 0, "ClassDef layout");
static_assert(offsetof(ClassDef, reserved) == 8, "ClassDef layout");
static_assert(offsetof(ClassDef, flags) == 12, "ClassDef layout");
static_assert(offsetof(ClassDef, flags2) == 16, "ClassDef layout");
static_assert(offsetof(ClassDef, start) == 24, "ClassDef layout");
static_assert(offsetof(ClassDef, frame) == 32, "ClassDef layout");
static_assert(offsetof(ClassDef, stop) == 40, "ClassDef layout");

/* An instruction as the registering code declares it (AddInstruction,
 * AddGlobalInstruction, AddInstructionByClassName). */
typedef struct InstructionDef {
    const char* name;        /* dotted: "version.get", "Position.X.Get"; kept by pointer */
    int32_t reserved;        /* copied into the registry, no other use */
    uint32_t requiredFlags;  /* global rows: capability flags a class must have all of */
    uint32_t requiredFlags2; /* global rows: second capability flags a class must have all of */
    const char* signature;   /* signature letters, "" for none; kept by pointer */
    int32_t kind;            /* PqInstructionKind */
    uint32_t resultType;     /* PqValueType */
    PqInstructionHandler handler;
} InstructionDef;
static_assert(sizeof(InstructionDef) == 48, "InstructionDef layout");
static_assert(offsetof(InstructionDef, name) == 0, "InstructionDef layout");
static_assert(offsetof(InstructionDef, reserved) == 8, "InstructionDef layout");
static_assert(offsetof(InstructionDef, requiredFlags) == 12, "InstructionDef layout");
static_assert(offsetof(InstructionDef, requiredFlags2) == 16, "InstructionDef layout");
static_assert(offsetof(InstructionDef, signature) == 24, "InstructionDef layout");
static_assert(offsetof(InstructionDef, kind) == 32, "InstructionDef layout");
static_assert(offsetof(InstructionDef, resultType) == 36, "InstructionDef layout");
static_assert(offsetof(InstructionDef, handler) == 40, "InstructionDef layout");

/* What GetPluginInformation returns: a record of the plug-in's, read in place
 * while the plug-in is loaded (the script class Plugin reports it). */
typedef struct PluginInfo {
    int32_t identifier; /* the plug-in's own number; the engine does not read it */
    int32_t version;    /* version number */
    const char* name;
    const char* copyright;
    const char* information; /* may be null */
} PluginInfo;
static_assert(sizeof(PluginInfo) == 32, "PluginInfo layout");
static_assert(offsetof(PluginInfo, identifier) == 0, "PluginInfo layout");
static_assert(offsetof(PluginInfo, version) == 4, "PluginInfo layout");
static_assert(offsetof(PluginInfo, name) == 8, "PluginInfo layout");
static_assert(offsetof(PluginInfo, copyright) == 16, "PluginInfo layout");
static_assert(offsetof(PluginInfo, information) == 24, "PluginInfo layout");

/* The services table: one static instance in the engine, handed to every
 * RegisterPlugin and valid until the plug-in is unloaded. */
typedef struct PluginHost {
    uint32_t hostVersion; /* kPqHostVersion */

    /* Adds the class, or returns the registered one of the same name (ASCII
     * case folded) unchanged. Never null. The entry moves when a later class
     * is added, so add the class's instructions before the next AddClass. */
    struct ClassEntry* (*AddClass)(const ClassDef* def);
    /* 1, or 0 for a null class (nothing is registered then). */
    int32_t (*AddInstruction)(struct ClassEntry* cls, const InstructionDef* def);
    /* Attached after all plug-ins are loaded to every class whose flags and
     * flags2 contain the row's required flags, unless the class already has an
     * instruction of the same name and signature. 1. */
    int32_t (*AddGlobalInstruction)(const InstructionDef* def);
    /* Attached after all plug-ins are loaded to the class of that name (ASCII
     * case folded), replacing one of the same name and signature; dropped when
     * no class has the name. 1, or 0 for a null or empty name. The name is
     * kept by pointer. */
    int32_t (*AddInstructionByClassName)(const char* className, const InstructionDef* def);
    /* Pumps the player window's messages and runs the per-frame callbacks
     * unless busy. Ends the running script, and then does not return, when
     * the window is gone or a stop is requested. */
    void (*ProcessEvents)(int32_t mode);
    /* Sets the busy flag (non-zero: pumps run no per-frame callbacks) and
     * returns its previous value. */
    int32_t (*SetBusy)(int32_t value);
    /* Ends the running script with the error code; code 0 raises error 1 with
     * text in place of the error table's message. Does not return: the
     * engine's script error unwinds through the plug-in's frames back to the
     * engine (C++ destructors in those frames run; nothing else is released).
     * Call it only from code the engine called on this thread. */
    void (*RaiseScriptError)(int32_t code, const char* text);
    /* Publishes value (a service record whose first 32-bit word is its
     * version) under name; both are kept by pointer. 1. */
    int32_t (*RegisterService)(void* value, const char* name);
    /* The first record published under name (ASCII case folded) whose version
     * equals version, any version when version is 0; null when none. */
    void* (*FindService)(const char* name, uint32_t version);
    /* kPqRunEmbedded or 0. */
    uint32_t (*GetRunFlags)(void);

    void* endOfTable; /* null */
} PluginHost;
static_assert(sizeof(PluginHost) == 96, "PluginHost layout");
static_assert(offsetof(PluginHost, hostVersion) == 0, "PluginHost layout");
static_assert(offsetof(PluginHost, AddClass) == 8, "PluginHost layout");
static_assert(offsetof(PluginHost, AddInstruction) == 16, "PluginHost layout");
static_assert(offsetof(PluginHost, AddGlobalInstruction) == 24, "PluginHost layout");
static_assert(offsetof(PluginHost, AddInstructionByClassName) == 32, "PluginHost layout");
static_assert(offsetof(PluginHost, ProcessEvents) == 40, "PluginHost layout");
static_assert(offsetof(PluginHost, SetBusy) == 48, "PluginHost layout");
static_assert(offsetof(PluginHost, RaiseScriptError) == 56, "PluginHost layout");
static_assert(offsetof(PluginHost, RegisterService) == 64, "PluginHost layout");
static_assert(offsetof(PluginHost, FindService) == 72, "PluginHost layout");
static_assert(offsetof(PluginHost, GetRunFlags) == 80, "PluginHost layout");

/* The service "FrameSignal" (kPqFrameSignalVersion), which the engine
 * publishes before it loads the plug-ins. Scripts pump at every loop test;
 * a plug-in whose per-frame work comes only now and then hands that work to
 * AddSignalledFrame instead of giving its class a frame callback, and sets
 * *pending to 1 whenever it has some. A pump that runs per-frame callbacks
 * (the busy flag clear) and finds the word set clears it and then calls
 * every signalled frame, after the classes' own. AddSignalledFrame returns
 * 1, or 0 when the engine's list is full (call back through a class's frame
 * callback then). */
enum { kPqFrameSignalVersion = 1 };
typedef struct FrameSignalService {
    uint32_t version; /* kPqFrameSignalVersion */
    uint32_t reserved;
    volatile int32_t* pending;
    int32_t (*AddSignalledFrame)(PqClassFrameFn frame);
} FrameSignalService;
static_assert(sizeof(FrameSignalService) == 24, "FrameSignalService layout");
static_assert(offsetof(FrameSignalService, pending) == 8, "FrameSignalService layout");
static_assert(offsetof(FrameSignalService, AddSignalledFrame) == 16, "FrameSignalService layout");
static_assert(offsetof(PluginHost, endOfTable) == 88, "PluginHost layout");

/* The entry points the engine binds by name. GetPluginInformation is called
 * once after loading, before RegisterPlugin; its record may be null.
 * RegisterPlugin returns 1 when everything was registered, 0 otherwise (the
 * engine goes on either way). UnRegisterPlugin is called with 0 at close,
 * before the library is freed, and returns 1. */
typedef const PluginInfo* (*PqGetPluginInformationFn)(void);
typedef int32_t (*PqRegisterPluginFn)(const PluginHost* host);
typedef int32_t (*PqUnRegisterPluginFn)(int32_t reserved);

#ifdef __cplusplus
} /* extern "C" */

/* ---- Handler adapter (C++) ------------------------------------------------- */

#include <bit>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace pq {
namespace adapter_detail {

template <typename T>
inline constexpr bool kUnsupported = false;

// One handler argument word as the parameter type the handler declares.
template <typename T>
T FromWord(PqWord word) {
    if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<float>(static_cast<uint32_t>(word));
    } else if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(word);
    } else if constexpr (std::is_integral_v<T> && sizeof(T) <= sizeof(uint32_t)) {
        return static_cast<T>(static_cast<uint32_t>(word));  // the low half only
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == sizeof(PqWord)) {
        return static_cast<T>(word);
    } else {
        static_assert(kUnsupported<T>,
                      "a handler parameter is a 32-bit integer, float, pointer or PqWord "
                      "(script floats are single precision, so double is refused)");
    }
}

// A handler result as its word.
template <typename T>
PqWord ToWord(T value) {
    if constexpr (std::is_same_v<T, float>) {
        return static_cast<PqWord>(std::bit_cast<uint32_t>(value));
    } else if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<PqWord>(value);
    } else if constexpr (std::is_integral_v<T> && sizeof(T) <= sizeof(PqWord)) {
        return static_cast<PqWord>(value);
    } else {
        static_assert(kUnsupported<T>,
                      "a handler result is void, a 32-bit integer, float, pointer or PqWord "
                      "(script floats are single precision, so double is refused)");
    }
}

template <typename R, typename... Args, std::size_t... I>
PqWord Invoke(R (*function)(Args...), [[maybe_unused]] const PqWord* args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        function(FromWord<Args>(args[I])...);
        return 0;
    } else {
        return ToWord<R>(function(FromWord<Args>(args[I])...));
    }
}

template <typename R, typename... Args>
PqWord Invoke(R (*function)(Args...), const PqWord* args) {
    static_assert(sizeof...(Args) <= kPqMaxArguments, "an instruction takes at most 32 arguments");
    return Invoke(function, args, std::index_sequence_for<Args...>{});
}

}  // namespace adapter_detail

// The one handler signature for a function with a natural prototype, e.g.
//     int32_t MeshSet(int32_t mesh, float x, const char* name);
//     InstructionDef row = {"set", 0, 0, 0, "nfs", kPqInstructionFunction, kPqTypeInteger,
//                           pq::AdaptHandler<MeshSet>};
// Each argument word is read as its parameter's type: 32-bit integers from
// the low half, float from its bit pattern in the low half, pointers (strings,
// variable addresses, const PqScriptProc*) as they are. The result is packed
// the same way; a void function returns 0. The prototype must match the
// row's signature letters: the adapter cannot see them.
template <auto Function>
PqWord AdaptHandler(const PqWord* args) {
    return adapter_detail::Invoke(Function, args);
}

}  // namespace pq

#endif /* __cplusplus */

#endif /* ORBELIN_ENGINE_ABI_PLUGIN_API_H */
