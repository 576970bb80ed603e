#pragma once

namespace tk {

// How a group lays out its members.
enum class Orientation { Vertical, Horizontal };

// The look of a frame around a group or a text.
enum class Frame { None, Group, Text, String };

}  // namespace tk
