// What the console says about a status: the one table from status code to message text.
#pragma once

#include <string>

// The message for `status` (without the line breaks around it, which belong to the place on
// the screen), with `record` and `inputName` put in where the text names them; empty for a
// status that has no message.
std::string StatusMessage(int status, int record = 0, const std::string& inputName = "");
