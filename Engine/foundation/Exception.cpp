/*
 * Logs the message without the trace; trace lines are appended in the order the calls add them.
 */
#include "Engine/foundation/Exception.h"

#include "Engine/foundation/Log.h"

void Exception::Log()
{
    ::Log("error: %s\n", message_.CStr());
}

void Exception::AddTrace(const char* where)
{
    trace_ += String::Concat(String::Concat(String("    at "), where), "\n");
}
