#include "Platform/system/WinThreads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <unordered_map>

namespace {

struct ThreadRecord {
    pid_t tid = 0; // 0 until the thread runs
    int level = THREAD_PRIORITY_NORMAL;
};

// What waiting for a joinable thread needs; guarded by gMutex.
struct JoinState {
    pthread_t thread{};
    bool finished = false;
    bool joined = false;
    std::condition_variable done;
};

struct StartRequest {
    void (*start)(void*) = nullptr;
    unsigned (*startEx)(void*) = nullptr;
    void* argument = nullptr;
    uintptr_t handle = 0;
    std::shared_ptr<ThreadRecord> record;
    std::shared_ptr<JoinState> join; // null for a detached thread
};

const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

// The tables outlive the process's static destructors: a detached thread may
// still be ending while the program exits.
template <class T>
T& Lasting()
{
    static T* value = new T;
    return *value;
}

// Guards the handle table and every niceness change: a thread leaves the
// table under it before it ends, so no change reaches a reused thread id.
std::mutex& gMutex = Lasting<std::mutex>();
auto& gThreads = Lasting<std::unordered_map<uintptr_t, std::shared_ptr<ThreadRecord>>>();
// Handles of joinable threads, until CloseHandle.
auto& gJoinable = Lasting<std::unordered_map<uintptr_t, std::shared_ptr<JoinState>>>();
// Handles stay clear of 0, 1, -1 and the current-thread handle.
uintptr_t gNextHandle = 0x10000;
std::atomic<bool> gStartFails{false};

thread_local std::shared_ptr<ThreadRecord> tSelf;

// The niceness "normal" stands for: the process's when the layer starts.
const int gBaseNice = getpriority(PRIO_PROCESS, 0);

bool IsLevel(int level)
{
    switch (level) {
    case THREAD_PRIORITY_IDLE:
    case THREAD_PRIORITY_LOWEST:
    case THREAD_PRIORITY_BELOW_NORMAL:
    case THREAD_PRIORITY_NORMAL:
    case THREAD_PRIORITY_ABOVE_NORMAL:
    case THREAD_PRIORITY_HIGHEST:
    case THREAD_PRIORITY_TIME_CRITICAL:
        return true;
    default:
        return false;
    }
}

int NiceOffset(int level)
{
    switch (level) {
    case THREAD_PRIORITY_IDLE: return 19;
    case THREAD_PRIORITY_LOWEST: return 10;
    case THREAD_PRIORITY_BELOW_NORMAL: return 5;
    case THREAD_PRIORITY_ABOVE_NORMAL: return -5;
    case THREAD_PRIORITY_HIGHEST: return -10;
    case THREAD_PRIORITY_TIME_CRITICAL: return -20;
    default: return 0;
    }
}

// Called with gMutex held.
void ApplyNice(const ThreadRecord& record)
{
    if (record.tid == 0)
        return;
    int nice = std::clamp(gBaseNice + NiceOffset(record.level), -20, 19);
    // Raising a thread needs a privilege most users lack: then nothing changes.
    setpriority(PRIO_PROCESS, static_cast<id_t>(record.tid), nice);
}

std::shared_ptr<ThreadRecord> Self()
{
    if (!tSelf) {
        tSelf = std::make_shared<ThreadRecord>();
        tSelf->tid = gettid();
    }
    return tSelf;
}

// Called with gMutex held.
std::shared_ptr<ThreadRecord> Find(HANDLE thread)
{
    if (thread == kCurrentThread)
        return Self();
    auto it = gThreads.find(reinterpret_cast<uintptr_t>(thread));
    return it == gThreads.end() ? nullptr : it->second;
}

void* RunThread(void* param)
{
    std::unique_ptr<StartRequest> request(static_cast<StartRequest*>(param));
    {
        std::lock_guard<std::mutex> lock(gMutex);
        tSelf = request->record;
        tSelf->tid = gettid();
        // A new thread starts at the level it was given (normal unless set
        // before it ran), not at its creator's.
        ApplyNice(*tSelf);
    }
    if (request->startEx)
        request->startEx(request->argument);
    else
        request->start(request->argument);
    std::lock_guard<std::mutex> lock(gMutex);
    gThreads.erase(request->handle);
    if (request->join) {
        request->join->finished = true;
        request->join->done.notify_all();
    }
    return nullptr;
}

// Starts the thread a request describes: its handle, or -1.
uintptr_t Start(std::unique_ptr<StartRequest> request, unsigned stackSize)
{
    const uintptr_t failed = static_cast<uintptr_t>(-1);
    if (gStartFails)
        return failed;
    request->record = std::make_shared<ThreadRecord>();

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, request->join ? PTHREAD_CREATE_JOINABLE : PTHREAD_CREATE_DETACHED);
    if (stackSize > 0)
        pthread_attr_setstacksize(&attr, std::max<size_t>(stackSize, PTHREAD_STACK_MIN));

    std::lock_guard<std::mutex> lock(gMutex);
    uintptr_t handle = gNextHandle;
    gNextHandle += 4;
    request->handle = handle;
    gThreads[handle] = request->record;
    std::shared_ptr<JoinState> join = request->join;
    pthread_t thread;
    int error = pthread_create(&thread, &attr, RunThread, request.get());
    pthread_attr_destroy(&attr);
    if (error != 0) {
        gThreads.erase(handle);
        return failed;
    }
    request.release(); // the thread owns it now
    if (join) {
        join->thread = thread;
        gJoinable[handle] = join;
    }
    return handle;
}

// Called with gMutex held, once the thread has finished.
void Reap(JoinState& join)
{
    if (!join.joined) {
        pthread_join(join.thread, nullptr);
        join.joined = true;
    }
}

} // namespace

uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* argument)
{
    if (!start)
        return static_cast<uintptr_t>(-1);
    auto request = std::make_unique<StartRequest>();
    request->start = start;
    request->argument = argument;
    return Start(std::move(request), stackSize);
}

uintptr_t _beginthreadex(void*, unsigned stackSize, unsigned (*start)(void*), void* argument, unsigned flags,
                         unsigned* threadId)
{
    if (!start || flags != 0)
        return 0;
    auto request = std::make_unique<StartRequest>();
    request->startEx = start;
    request->argument = argument;
    request->join = std::make_shared<JoinState>();
    uintptr_t handle = Start(std::move(request), stackSize);
    if (handle == static_cast<uintptr_t>(-1))
        return 0;
    if (threadId)
        *threadId = static_cast<unsigned>(handle);
    return handle;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    std::unique_lock<std::mutex> lock(gMutex);
    auto it = gJoinable.find(reinterpret_cast<uintptr_t>(object));
    if (it == gJoinable.end())
        return WAIT_FAILED;
    std::shared_ptr<JoinState> join = it->second;
    if (!join->finished && pthread_equal(join->thread, pthread_self()))
        return WAIT_FAILED; // a thread never waits for itself
    auto finished = [&] { return join->finished; };
    if (milliseconds == INFINITE)
        join->done.wait(lock, finished);
    else if (!join->done.wait_for(lock, std::chrono::milliseconds(milliseconds), finished))
        return WAIT_TIMEOUT;
    Reap(*join);
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE object)
{
    std::lock_guard<std::mutex> lock(gMutex);
    auto it = gJoinable.find(reinterpret_cast<uintptr_t>(object));
    if (it == gJoinable.end())
        return FALSE;
    // A thread whose handle closes before it was waited for runs on by itself.
    if (!it->second->joined)
        pthread_detach(it->second->thread);
    gJoinable.erase(it);
    return TRUE;
}

HANDLE GetCurrentThread()
{
    return kCurrentThread;
}

BOOL SetThreadPriority(HANDLE thread, int level)
{
    if (!IsLevel(level))
        return FALSE;
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<ThreadRecord> record = Find(thread);
    if (!record)
        return FALSE;
    record->level = level;
    ApplyNice(*record);
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<ThreadRecord> record = Find(thread);
    return record ? record->level : THREAD_PRIORITY_ERROR_RETURN;
}

namespace plat {

void SetThreadStartFailure(bool fail)
{
    gStartFails = fail;
}

} // namespace plat
