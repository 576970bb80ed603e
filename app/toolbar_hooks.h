#pragma once

struct MainWindowParts;

// Connects each toolbar button, on release, to its hook: Send posts the composer's text,
// Home and Mentions load their timelines, Pred, Next and Reload page the current one, and
// Tweet and User search for the composer's text. The hooks load directly: they belong to the
// main window, not to a view that a load replaces. The parts must outlive the window's hooks.
void wireToolbar(const MainWindowParts& parts);
