#include "Platform/audio/StopEventDispatcher.h"

#include <algorithm>

namespace plat {

StopEventDispatcher::StopEventDispatcher(bool threaded)
{
    if (threaded)
        thread_ = std::thread([this] { Run(); });
}

StopEventDispatcher::~StopEventDispatcher()
{
    {
        std::lock_guard guard(queueLock_);
        quit_ = true;
    }
    queued_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void StopEventDispatcher::Post(StopEvent event)
{
    {
        std::lock_guard guard(queueLock_);
        queue_.push_back(std::move(event));
    }
    queued_.notify_one();
}

std::optional<StopEvent> StopEventDispatcher::TakeNext(bool wait)
{
    std::unique_lock guard(queueLock_);
    if (wait)
        queued_.wait(guard, [this] { return quit_ || !queue_.empty(); });
    if (quit_ || queue_.empty())
        return std::nullopt;
    std::optional<StopEvent> event(std::move(queue_.front()));
    queue_.pop_front();
    return event;
}

// Each event goes once it has been delivered, outside the queue's lock: its stream may be the
// last reference, and a stream's end takes the mixer's lock, which the audio thread holds while
// it posts.
void StopEventDispatcher::Run()
{
    while (std::optional<StopEvent> event = TakeNext(true))
        Deliver(*event);
}

void StopEventDispatcher::DeliverPending()
{
    while (std::optional<StopEvent> event = TakeNext(false))
        Deliver(*event);
}

void StopEventDispatcher::Deliver(const StopEvent& event)
{
    std::lock_guard guard(callbackLock_);
    delivering_.store(std::this_thread::get_id());
    const std::vector<StopCallback*> snapshot = callbacks_;
    for (StopCallback* callback : snapshot) {
        // A callback may unregister itself or another one on the way.
        if (std::find(callbacks_.begin(), callbacks_.end(), callback) != callbacks_.end())
            callback->OnStreamStopped(event);
    }
    delivering_.store(std::thread::id());
}

bool StopEventDispatcher::InsideCallback() const
{
    return delivering_.load() == std::this_thread::get_id();
}

void StopEventDispatcher::Register(StopCallback* callback)
{
    std::unique_lock guard(callbackLock_, std::defer_lock);
    if (!InsideCallback())
        guard.lock();
    if (callback && std::find(callbacks_.begin(), callbacks_.end(), callback) == callbacks_.end())
        callbacks_.push_back(callback);
}

void StopEventDispatcher::Unregister(StopCallback* callback)
{
    std::unique_lock guard(callbackLock_, std::defer_lock);
    if (!InsideCallback())
        guard.lock();
    callbacks_.erase(std::remove(callbacks_.begin(), callbacks_.end(), callback), callbacks_.end());
}

} // namespace plat
