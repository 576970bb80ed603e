#pragma once

// Which timeline the loads fetch: the kind and the search phrase that the toolbar and the
// handlers set, and the loads read.

inline constexpr int kTimelineNone = 0;
inline constexpr int kTimelineHome = 1;
inline constexpr int kTimelineUser = 2;
inline constexpr int kTimelineMentions = 3;
inline constexpr int kTimelineTweetSearch = 4;
inline constexpr int kTimelineUserSearch = 5;
// The conversation of the tweet whose "id_str" is the search phrase: one page.
inline constexpr int kTimelineConversation = 6;

void setTimelineKind(int kind);
int timelineKind();

// Stores a copy of the first `length` bytes of `text` (length -1: up to its zero byte) as the
// screen name or search text of the user and search timelines; nullptr clears it.
void setSearchPhrase(const char* text, int length);
// The stored phrase, or nullptr; valid until the next setSearchPhrase or releaseSearchPhrase.
const char* searchPhrase();
// Forgets the phrase; shutdown calls it.
void releaseSearchPhrase();
