#include "base/large_stack.h"

#include <exception>

// Natively on x86-64 the calling thread moves to the new stack by a call of
// its own; elsewhere (Windows, other processors) the work gets a thread.
#if !defined(_WIN32) && defined(__x86_64__)
#define ORBELIN_STACK_SWITCH 1
#endif

#if defined(ORBELIN_STACK_SWITCH)
#include <sys/mman.h>
#include <unistd.h>
#else
#include <pthread.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ORBELIN_STACK_SWITCH_ANNOTATED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBELIN_STACK_SWITCH_ANNOTATED 1
#endif
#endif
#if defined(ORBELIN_STACK_SWITCH_ANNOTATED) && defined(ORBELIN_STACK_SWITCH)
#include <sanitizer/common_interface_defs.h>
#endif

#if defined(ORBELIN_STACK_SWITCH)
// Calls entry(argument) with the stack pointer at top (16-byte aligned) and
// returns on the caller's stack. The frame pointer keeps the caller's stack,
// and the unwind table says so, so a backtrace or an unwinding exception
// walks from the new stack into the caller's as through any call.
extern "C" void OrbelinBaseCallOnStack(void* top, void (*entry)(void*), void* argument);
asm(R"(
    .text
    .p2align 4
    .globl OrbelinBaseCallOnStack
    .hidden OrbelinBaseCallOnStack
    .type OrbelinBaseCallOnStack, @function
OrbelinBaseCallOnStack:
    .cfi_startproc
    endbr64
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    movq %rdi, %rsp
    movq %rdx, %rdi
    callq *%rsi
    movq %rbp, %rsp
    popq %rbp
    .cfi_def_cfa %rsp, 8
    ret
    .cfi_endproc
    .size OrbelinBaseCallOnStack, .-OrbelinBaseCallOnStack
)");
#endif

namespace base {

namespace {

struct Job {
    const std::function<void()>* work;
    std::exception_ptr failure;
};

void RunWork(Job& job) {
    try {
        (*job.work)();
    } catch (...) {
        job.failure = std::current_exception();
    }
}

#if !defined(ORBELIN_STACK_SWITCH)

void* RunJob(void* argument) {
    RunWork(*static_cast<Job*>(argument));
    return nullptr;
}

// The player's window belongs to the thread that runs the engine, and a
// thread is how Windows gives code a stack of its own size.
bool RunOnStack(std::size_t stackBytes, Job& job) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                         pthread_create(&thread, &attributes, RunJob, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) return false;
    pthread_join(thread, nullptr);
    return true;
}

#else

// Natively the calling thread moves to the new stack and back, as a call
// would: no thread to create and end, and the work allocates from the
// caller's heap instead of a fresh arena whose every page is a new fault.
// Each start of the player paid for both. No context-switching library call
// is used: it saves and restores the signal mask (two system calls a switch),
// and the address sanitizer only partly follows it.
struct Switch {
    Job* job;
#if defined(ORBELIN_STACK_SWITCH_ANNOTATED)
    const void* callerStackBottom = nullptr;
    std::size_t callerStackBytes = 0;
#endif
};

void StartWork(void* argument) {
    Switch& run = *static_cast<Switch*>(argument);
#if defined(ORBELIN_STACK_SWITCH_ANNOTATED)
    __sanitizer_finish_switch_fiber(nullptr, &run.callerStackBottom, &run.callerStackBytes);
#endif
    RunWork(*run.job);
#if defined(ORBELIN_STACK_SWITCH_ANNOTATED)
    // This stack ends here: nothing of it is kept for a later switch back.
    __sanitizer_start_switch_fiber(nullptr, run.callerStackBottom, run.callerStackBytes);
#endif
}

class MappedStack {
public:
    explicit MappedStack(std::size_t usableBytes) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        usable_ = (usableBytes + page - 1) / page * page;
        total_ = usable_ + page;  // a guard page below the stack catches an overflow
        void* block = ::mmap(nullptr, total_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (block == MAP_FAILED) return;
        base_ = static_cast<char*>(block);
        if (::mprotect(base_ + page, usable_, PROT_READ | PROT_WRITE) != 0) {
            ::munmap(base_, total_);
            base_ = nullptr;
        }
    }
    ~MappedStack() {
        if (base_ != nullptr) ::munmap(base_, total_);
    }
    MappedStack(const MappedStack&) = delete;
    MappedStack& operator=(const MappedStack&) = delete;

    bool Ready() const { return base_ != nullptr; }
    char* Bottom() const { return base_ + (total_ - usable_); }
    char* Top() const { return base_ + total_; }  // page-aligned, so 16-byte aligned
    std::size_t Bytes() const { return usable_; }

private:
    char* base_ = nullptr;
    std::size_t usable_ = 0;
    std::size_t total_ = 0;
};

bool RunOnStack(std::size_t stackBytes, Job& job) {
    MappedStack stack(stackBytes);
    if (!stack.Ready()) return false;
    Switch run{&job};
#if defined(ORBELIN_STACK_SWITCH_ANNOTATED)
    void* callerFakeStack = nullptr;
    __sanitizer_start_switch_fiber(&callerFakeStack, stack.Bottom(), stack.Bytes());
#endif
    OrbelinBaseCallOnStack(stack.Top(), StartWork, &run);
#if defined(ORBELIN_STACK_SWITCH_ANNOTATED)
    __sanitizer_finish_switch_fiber(callerFakeStack, nullptr, nullptr);
#endif
    return true;
}

#endif

}  // namespace

bool RunWithStack(std::size_t stackBytes, const std::function<void()>& work) {
    Job job{&work, nullptr};
    if (!RunOnStack(stackBytes, job)) return false;
    if (job.failure) std::rethrow_exception(job.failure);
    return true;
}

}  // namespace base
