#pragma once
// The engine's thrown errors. Methods that take part in the trace catch an Exception on its
// way up, add one line naming themselves and rethrow it, so the top-level handler can show
// which calls the failure crossed, innermost first:
//
//     try {
//         ...
//     }
//     ZV_CATCH_TRACE("GameAppBase::Update")

#include "Engine/foundation/String.h"

class Exception {
public:
    explicit Exception(const char* message) : message_(message) {}

    // Writes "error: <message>" to the engine log.
    virtual void Log();

    const String& GetMessage() const { return message_; }
    const String& GetTrace() const { return trace_; }
    // Appends "    at <where>\n" to the trace.
    void AddTrace(const char* where);

private:
    String message_;
    String trace_;
};

// An argument an operation cannot use.
class ArgumentException : public Exception {
public:
    explicit ArgumentException(const char* message) : Exception(message) {}
};

// A failed check: the message is the expression's text.
class AssertionFailedException : public Exception {
public:
    AssertionFailedException(const char* expression, const char* file, int line)
        : Exception(expression), file_(file), line_(line)
    {
    }

    const char* GetFile() const { return file_; }
    int GetLine() const { return line_; }

private:
    const char* file_;
    int line_;
};

// Closes a try block: adds the trace line of `where` (C text such as "Class::Method") to an
// Exception passing through and rethrows the same object.
#define ZV_CATCH_TRACE(where)               \
    catch (Exception& zvTracedException)     \
    {                                        \
        zvTracedException.AddTrace(where);   \
        throw;                               \
    }
