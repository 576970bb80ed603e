#pragma once

// Readers of the user document: the profile of the user whose timeline was fetched last,
// or an empty object after any other kind of page. Texts belong to the document, or
// nullptr when the field is missing.

const char* getShownUserScreename();
const char* getShownUserLocation();
const char* getShownUserURL();
const char* getShownUserDescription();
const char* getShownUserName();
// The counts as decimal text ("-1" when missing), held by the pool of display texts.
const char* getShownUserFriends();
const char* getShownUserFollowers();
