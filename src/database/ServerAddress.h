#pragma once

#include <optional>
#include <string>

// A database server address as the tablet keeps it: a host name ("kasse.local"), an IPv4
// address ("192.168.1.100") or an IPv6 address ("fe80::1", or "[fe80::1]" with a port), each
// with an optional port after a colon ("192.168.1.100:3307", "[::1]:3307").
struct ServerAddress {
    std::string host; // without brackets
    std::string port; // empty: the installation's port

    // The address of `text`, or nothing when it is not one of the forms above (blanks, other
    // characters, a port outside 1 to 65535, a malformed IPv4 or IPv6 address).
    static std::optional<ServerAddress> parse(const std::string& text);
    static bool isValid(const std::string& text) { return parse(text).has_value(); }
};
