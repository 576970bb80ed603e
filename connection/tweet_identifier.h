#pragma once

#include <string>

// Tweet identifiers as the service writes them in "id_str": decimal texts beyond 2^53, so
// they are worked on as text, never as numbers of the machine.

// The identifier just below `id`: a page asked for with it as max_id ("at most") begins after
// the tweet `id` names. The empty text (no max_id) and texts that are no positive decimal
// number are returned as they are.
std::string identifierBelow(const std::string& id);
