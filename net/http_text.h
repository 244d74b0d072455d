#pragma once
// Two small text functions that travel with HTTP requests.
#include <string>

// The decimal code of each character, joined with "%2C".
std::string EncodeCDCString(const std::string& text);
// Character i of text XOR character (i mod key length) of key; text unchanged for an empty key.
std::string XOrString(const std::string& text, const std::string& key);
