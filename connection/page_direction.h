#pragma once

#include <cstdint>

// Which page a fetch asks for, passed by the timeline view's buttons with every fetch.
// Any value other than these reloads the page shown.
inline constexpr std::int32_t kFirstPage = 2;
inline constexpr std::int32_t kNextPage = 1;       // older tweets
inline constexpr std::int32_t kPreviousPage = -1;  // newer tweets
inline constexpr std::int32_t kReloadPage = 0;
