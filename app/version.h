#pragma once

// The program's version, as the window title and the application object show it.
inline constexpr const char* kVersion = "4.4.2";
// Filled with the version: "$VER: 4.4.2".
inline constexpr const char* kVersionStringFormat = "$VER: %s";
// The window title before an account is connected: "Quillon V 4.4.2".
inline constexpr const char* kWindowTitleFormat = "Quillon V %s";
// Appended to the account name: "alice, Quillon V 4.4.2".
inline constexpr const char* kAccountTitleFormat = ", Quillon V %s";
inline constexpr unsigned kWindowTitleSize = 1024;
