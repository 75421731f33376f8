#pragma once
// A window procedure that writes down what it receives, and the pump the shell runs.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/window/WinUser.h"

namespace wintest {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool hadUserData;  // the window carried user data when the message came
};

// Every message that reached TestWindowProc, in order.
std::vector<Received>& Log();
std::vector<UINT> Messages();

// Per-message reactions of the test window procedure; the default procedure runs
// for every message without one, as in the shell.
using Reaction = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
void React(UINT message, Reaction reaction);
void ClearReactions();

LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// PeekMessage without removal, then take, translate and dispatch until empty; a
// quit message ends the pump. Returns whether a quit message was seen.
bool Pump();

// Registers "TEST_WINDOW" with TestWindowProc and the arrow; true on success.
bool RegisterTestClass();
HWND CreateWindowed(int clientWidth, int clientHeight);
HWND CreateFullScreen(int width, int height);

std::string Describe(const std::vector<UINT>& messages);

// A fresh layer on one backend, the log empty and the test class registered. The
// test procedure answers WM_CLOSE itself, as the shell does.
class LayerTest : public ::testing::Test {
protected:
    explicit LayerTest(bool headless) : headless_(headless) {}
    void SetUp() override;
    void TearDown() override;

private:
    bool headless_;
};

} // namespace wintest
