#pragma once

// Connecting an account from the user interface, and the window title that names it.

// Selects and connects the account `name` ("" adds a new one), with "Connecting to
// twitter..." on the status line and the lamp receiving meanwhile; the lamp ends ok (status
// line cleared, or showing the keyring's notice: see data/secret_keeper.h) or error (the
// selection's own message stays); when an account was connected before, a failure keeps it
// and the lamp it had. Returns whether it connected.
bool connectAccount(const char* name);

// Shows the keyring's notice on the status line when one is waiting.
void showKeyringNotice();

// The main window's title: while new tweets wait their count ("(4) "), then the account name,
// ", Quillon V " and the version, within 1024 bytes. Returns the title set; it stays valid
// until the next call.
const char* updateWindowTitle();

// The title before any account: "Quillon V " and the version. Sets it and returns it, valid
// until the next call of either function.
const char* setInitialWindowTitle();
