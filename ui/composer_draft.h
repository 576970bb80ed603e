#pragma once

// The composer's text kept as the draft of the account it was typed for (files/draft_file.h,
// "drafts.dat" in the folder of the account file, connection/account_store.h), so that a program
// that is closed, switched to another account or killed brings it back. A change is saved within a
// second; a crash loses at most the last second of typing. All on the program's one thread.

// Shows the draft of the account now selected in the composer, once an account is selected,
// and remembers that the composer's text belongs to that account. A text typed while no
// account was selected stays and becomes the new account's. Nothing changes when the account
// is the one whose draft is shown already.
void showAccountDraft();

// Notes that the composer's text changed: it is saved as its account's draft within a second.
void scheduleDraftSave();

// Saves the composer's text as its account's draft if it changed since the last save. Run by
// the timer, before another account is selected, and at quit.
void saveDraftNow();

// Forgets the account and any pending save: start-up begins with no account.
void resetDraftState();
