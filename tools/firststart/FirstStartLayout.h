#pragma once

// Where the first start's dialogs put their buttons and fields on a 1280x800 screen of
// 339 mm, as the program lays them out. A copy: the end-to-end test (tests/e2e/KivEndToEndTest.cpp)
// clicks the same points and may not include a tool's header.
namespace firststart {
constexpr int kWarningOkX = 595, kWarningOkY = 478;
constexpr int kUserIdX = 694, kUserIdY = 355;
constexpr int kPasswordX = 694, kPasswordY = 400;
constexpr int kSignInX = 745, kSignInY = 478;
constexpr int kNoticeOkX = 595, kNoticeOkY = 412;
constexpr int kConfirmX = 745, kConfirmY = 572;
constexpr int kAiracYesX = 745, kAiracYesY = 415;
constexpr int kAiracNoX = 595, kAiracNoY = 423;
}  // namespace firststart
