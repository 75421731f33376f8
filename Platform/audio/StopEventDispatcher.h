#pragma once
// Hands stop events to the registered callbacks: on a thread of its own, or, when
// made synchronous, in DeliverPending on the caller's thread.

#include "Platform/audio/StopEvent.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace plat {

class StopEventDispatcher {
public:
    explicit StopEventDispatcher(bool threaded);
    // Joins the event thread; events not yet delivered are dropped.
    ~StopEventDispatcher();

    // Any thread; never waits for a callback.
    void Post(StopEvent event);

    // Delivers what was posted so far. Only for a synchronous dispatcher.
    void DeliverPending();

    void Register(StopCallback* callback);
    // Once this returns, the callback is not running and will not be called again;
    // from inside a callback it returns at once.
    void Unregister(StopCallback* callback);

private:
    void Run();
    std::optional<StopEvent> TakeNext(bool wait);
    void Deliver(const StopEvent& event);
    bool InsideCallback() const;

    std::mutex queueLock_;
    std::condition_variable queued_;
    std::deque<StopEvent> queue_;
    bool quit_ = false;

    std::mutex callbackLock_; // held while callbacks run and while the list changes
    std::vector<StopCallback*> callbacks_;
    std::atomic<std::thread::id> delivering_{};

    std::thread thread_;
};

} // namespace plat
