#pragma once

// Actions on tweets and users through the current connection. Each returns the API
// client's result unchanged (false for a refusal, which the client reports on the status
// line) and leaves the page, the user document and the paging position alone. False
// before any account is selected.

// Retweets the tweet with this "id_str".
bool retweet(const char* tweetId);
bool follow(const char* screenName);
bool unfollow(const char* screenName);
// Posts a tweet; the text is in the system character set.
bool updateStatus(const char* text);
