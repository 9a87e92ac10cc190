#include "base/large_stack.h"

#include <exception>

#if defined(_WIN32)
#include <pthread.h>
#else
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ORBELIN_STACK_SWITCH_ANNOTATED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBELIN_STACK_SWITCH_ANNOTATED 1
#endif
#endif
#if defined(ORBELIN_STACK_SWITCH_ANNOTATED) && !defined(_WIN32)
#include <sanitizer/common_interface_defs.h>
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

#if defined(_WIN32)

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

// Elsewhere the calling thread switches to the new stack and back, as a call
// would: no thread to create and end, and the work allocates from the
// caller's heap instead of a fresh arena whose every page is a new fault.
// Each start of the player paid for both.
struct Switch {
    Job* job;
    ucontext_t caller;
    ucontext_t work;
#if defined(ORBELIN_STACK_SWITCH_ANNOTATED)
    const void* callerStackBottom = nullptr;
    std::size_t callerStackBytes = 0;
#endif
};

// makecontext passes only int arguments; the switch is handed over here, on
// the one thread that both sets and reads it.
thread_local Switch* tStarting = nullptr;

void StartWork() {
    Switch& run = *tStarting;
#if defined(ORBELIN_STACK_SWITCH_ANNOTATED)
    __sanitizer_finish_switch_fiber(nullptr, &run.callerStackBottom, &run.callerStackBytes);
#endif
    RunWork(*run.job);
#if defined(ORBELIN_STACK_SWITCH_ANNOTATED)
    // This stack ends here: nothing of it is kept for a later switch back.
    __sanitizer_start_switch_fiber(nullptr, run.callerStackBottom, run.callerStackBytes);
#endif
    // Returning resumes run.caller (uc_link).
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
    std::size_t Bytes() const { return usable_; }

private:
    char* base_ = nullptr;
    std::size_t usable_ = 0;
    std::size_t total_ = 0;
};

bool RunOnStack(std::size_t stackBytes, Job& job) {
    MappedStack stack(stackBytes);
    if (!stack.Ready()) return false;
    Switch run{&job, {}, {}};
    if (::getcontext(&run.work) != 0) return false;
    run.work.uc_stack.ss_sp = stack.Bottom();
    run.work.uc_stack.ss_size = stack.Bytes();
    run.work.uc_link = &run.caller;
    ::makecontext(&run.work, StartWork, 0);
    Switch* const outer = tStarting;  // a job may itself run work on a stack of its own
    tStarting = &run;
#if defined(ORBELIN_STACK_SWITCH_ANNOTATED)
    void* callerFakeStack = nullptr;
    __sanitizer_start_switch_fiber(&callerFakeStack, stack.Bottom(), stack.Bytes());
#endif
    const bool switched = ::swapcontext(&run.caller, &run.work) == 0;
#if defined(ORBELIN_STACK_SWITCH_ANNOTATED)
    __sanitizer_finish_switch_fiber(callerFakeStack, nullptr, nullptr);
#endif
    tStarting = outer;
    return switched;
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
