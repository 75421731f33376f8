#pragma once
// A receiver of the application's log text. A listener must leave the application's list
// before it is destroyed.

class String;

class LogListener {
public:
    virtual ~LogListener() = default;
    virtual void Write(const String& text) = 0;
};
