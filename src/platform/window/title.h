// The window's title: the program's name, and after it every problem the
// program has reported, so that a picture that cannot be loaded is seen by
// someone who never sees standard error. What goes into it from outside is
// made printable (platform/problem_line.h).
#pragma once

#include <string>
#include <vector>

namespace window {

// "spritedemo", or "spritedemo - FIRST; SECOND ...".
std::string windowTitle(const std::vector<std::string>& problems);

// The same with "recording" while a session is recorded, and a short note
// last (where a screenshot went): "spritedemo - recording - NOTE".
std::string windowTitle(const std::vector<std::string>& problems, bool recording, const std::string& note);

// The whole title as the window shows it: one that has nothing to say but the
// program's name names F1, the card of every key ("spritedemo - F1: keys").
std::string withKeysHint(std::string title);

}  // namespace window
