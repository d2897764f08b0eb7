// Text from a user's file shown in a message.
#pragma once

#include <string>
#include <string_view>

namespace minihost {

// The text between the given quotes, control characters as \xNN (text in UTF-8 stays as it
// is), cut after 60 characters so that junk cannot flood the message.
std::string QuotedForMessage(std::string_view text, char quote);

}  // namespace minihost
