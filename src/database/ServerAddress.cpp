/*
 * Splits a typed server address into host and port and accepts it only when both parts are well
 * formed. The shape of the text picks the path: a leading bracket, two or more colons, or a plain
 * host with at most one colon. Only the syntax is checked; no name is looked up and no connection
 * is made.
 */
#include "database/ServerAddress.h"

#include <arpa/inet.h>

#include <cstdlib>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checking for digits first rules out the signs and blanks strtol would accept, and five digits at
// most keep the value well inside a long. Leading zeros pass: "00080" counts as 80.
bool isPort(const std::string& text) {
    if (text.empty() || text.size() > 5) {
        return false;
    }
    for (char c : text) {
        if (!isDigit(c)) {
            return false;
        }
    }
    long value = std::strtol(text.c_str(), nullptr, 10);
    return value >= 1 && value <= 65535;
}

bool isIPv4(const std::string& text) {
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool isIPv6(const std::string& text) {
    in6_addr address{};
    return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

// A host name: dot-separated labels of letters, digits and hyphens, 1 to 63 characters each,
// neither starting nor ending with a hyphen, 253 characters at most. A name made only of digits
// and dots is an IPv4 address or nothing.
bool isHostName(const std::string& text) {
    if (text.empty() || text.size() > 253) {
        return false;
    }
    bool onlyDigitsAndDots = true;
    std::size_t labelStart = 0;
    // The loop runs one step past the last character so that the final label is checked like one
    // followed by a dot.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            std::size_t length = i - labelStart;
            // The zero length test must come first: for ".a" the index i - 1 would lie before the
            // start of the text. It also refuses "a..b" and a trailing dot.
            if (length == 0 || length > 63 || text[labelStart] == '-' || text[i - 1] == '-') {
                return false;
            }
            labelStart = i + 1;
            continue;
        }
        char c = text[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !isDigit(c) && c != '-') {
            return false;
        }
        if (!isDigit(c)) {
            onlyDigitsAndDots = false;
        }
    }
    return onlyDigitsAndDots ? isIPv4(text) : true;
}

} // namespace

std::optional<ServerAddress> ServerAddress::parse(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    if (text.front() == '[') {
        std::size_t close = text.find(']');
        if (close == std::string::npos) {
            return std::nullopt;
        }
        std::string host = text.substr(1, close - 1);
        std::string rest = text.substr(close + 1);
        if (!isIPv6(host)) {
            return std::nullopt;
        }
        if (rest.empty()) {
            return ServerAddress{host, ""};
        }
        // Text after the bracket must be a colon and a port, so "[::1]3307" and "[::1]:" are both
        // refused.
        if (rest.front() != ':' || !isPort(rest.substr(1))) {
            return std::nullopt;
        }
        return ServerAddress{host, rest.substr(1)};
    }
    std::size_t firstColon = text.find(':');
    if (firstColon != std::string::npos && text.find(':', firstColon + 1) != std::string::npos) {
        // Two colons or more: an IPv6 address without a port (a port needs the brackets).
        if (!isIPv6(text)) {
            return std::nullopt;
        }
        return ServerAddress{text, ""};
    }
    // Without a colon firstColon is npos, and substr then takes the whole text.
    std::string host = text.substr(0, firstColon);
    std::string port = firstColon == std::string::npos ? "" : text.substr(firstColon + 1);
    // The colon is tested rather than the port text, so "kasse.local:" is refused instead of
    // passing as an address without a port.
    if (!isHostName(host) || (firstColon != std::string::npos && !isPort(port))) {
        return std::nullopt;
    }
    return ServerAddress{host, port};
}
