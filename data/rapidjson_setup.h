#pragma once

// Include this instead of RapidJSON's own headers, so that every part of the program reads
// JSON with the same assertion.
//
// RapidJSON checks its callers with assertions. Every access checks the value's kind first,
// so a response of any shape must never reach one; in checked builds a violated assertion
// stops at once so tests and fuzzing find it, in the program it is compiled out rather than
// ending the program over a received document.
#if defined(RAPIDJSON_RAPIDJSON_H_) && !defined(QUILLON_RAPIDJSON_SETUP)
#error "data/rapidjson_setup.h must be included before any RapidJSON header"
#endif
#define QUILLON_RAPIDJSON_SETUP
#if defined(QUILLON_JSON_CHECKED)
#define RAPIDJSON_ASSERT(x) ((x) ? static_cast<void>(0) : __builtin_trap())
#else
#define RAPIDJSON_ASSERT(x) static_cast<void>(0)
#endif
#include <rapidjson/document.h>
