/*
 * Formats messages for the installed sink, held in an atomic pointer. LogV loads it once, so the
 * pointer tested is the one called, and formats nothing without a sink.
 */
#include "Engine/foundation/Log.h"

#include "Engine/foundation/FormatString.h"

#include <atomic>

namespace {
std::atomic<LogSink> logSink{nullptr};
}

void SetLogSink(LogSink sink)
{
    logSink.store(sink, std::memory_order_release);
}

void Log(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    LogV(pattern, args);
    va_end(args);
}

void LogV(const char* pattern, va_list args)
{
    LogSink sink = logSink.load(std::memory_order_acquire);
    if (sink)
        sink(FormatStringV(pattern, args));
}
