/*
 * The constructor empties a process-wide list and points the log sink at Keep. The destructor
 * removes the sink but leaves the list, so Taken still answers afterwards.
 */
#pragma once
// Installs a log sink that keeps every text for the duration of a test.

#include "Engine/foundation/Log.h"
#include "Engine/foundation/String.h"

#include <mutex>
#include <string>
#include <vector>

class LogCapture {
public:
    LogCapture()
    {
        Texts().clear();
        SetLogSink(&Keep);
    }
    ~LogCapture() { SetLogSink(nullptr); }

    static std::vector<std::string> Taken()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Texts();
    }

private:
    static void Keep(const String& text)
    {
        // Any logging thread may land here, so appending takes the same mutex as the copy in
        // Taken.
        std::lock_guard<std::mutex> lock(Mutex());
        Texts().push_back(text.CStr());
    }
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
};
