#pragma once

// The user-name/password dialog, as the sign-in sees it; called in this order. The
// application's dialog window provides these; tests link a scripted stand-in instead.
// Texts are in the system character set.

// A non-empty name is shown fixed and greyed; an empty one leaves the field empty and editable.
void prepareUserPwdDlg(const char* name);

// Opens the dialog and returns when it has been closed.
void runUserPwdDlg();

// The fields' own texts, valid until the dialog is used again.
const char* getDlgUserName();
const char* getDlgPassword();
