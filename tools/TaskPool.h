#pragma once

#include <functional>
#include <vector>

class LabelPainter;

// Runs independent generation tasks on every core. Each worker thread has a
// label painter of its own (FreeType faces are not shared between threads).
// Every task writes its own files, so the results do not depend on which
// thread ran which task.
class TaskPool
{
public:
    using Task = std::function<void(LabelPainter&)>;

    void Add(Task task) { tasks_.push_back(std::move(task)); }
    // Runs every task added so far and waits for them; rethrows the exception
    // of the first failed task in the order they were added.
    void Run();

private:
    std::vector<Task> tasks_;
};
