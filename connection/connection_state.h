#pragma once

class JSONData;
class Twitter;

// The process-wide state of the connection layer: the one connection object, created by
// the first account selection and kept until the program ends. The account store has a file
// of its own (connection/account_store.h).

// The current connection, or nullptr before the first account selection.
Twitter* currentTwitter();
// The current connection, created on first use.
Twitter& currentOrNewTwitter();

// The page document and the user document of the current connection; an empty document
// before the first account selection.
const JSONData& currentPageDocument();
const JSONData& currentUserDocument();

// For tests only, which need a fresh start: drops the connection object and empties the
// account store, as at program start. The program itself never calls it.
void resetConnectionState();
