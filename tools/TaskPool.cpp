/*
 * Runs the queued tasks on up to sixteen threads, the calling one included, which claim task
 * indexes from one shared atomic counter until none are left.
 */
#include "tools/TaskPool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "tools/GlyphRasterizer.h"

void TaskPool::Run()
{
    std::vector<Task> tasks = std::move(tasks_);
    tasks_.clear();
    std::vector<std::exception_ptr> errors(tasks.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        LabelPainter labels;
        for (size_t i = next++; i < tasks.size(); i = next++) {
            try {
                tasks[i](labels);
            } catch (...) {
                // Stored under the task's index, so a failure does not stop the worker and the
                // error reported later does not depend on thread timing.
                errors[i] = std::current_exception();
            }
        }
    };
    // hardware_concurrency may return 0, which becomes 1: the calling thread then does all the
    // work.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < count; ++i)
        threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}
