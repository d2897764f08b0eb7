/*
 * Works byte by byte, so the cut counts input bytes: an escape adds four characters to the result
 * but uses up only one of the sixty.
 */
#include "minihost/message_text.h"

namespace minihost {

std::string QuotedForMessage(std::string_view text, char quote) {
  std::string q(1, quote);
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 60) {
      q += "...";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != 0x7F) {
      q += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789abcdef";
      q += "\\x";
      q += kHex[c >> 4];
      q += kHex[c & 15];
    }
  }
  return q + quote;
}

}  // namespace minihost
