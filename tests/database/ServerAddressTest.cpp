/*
 * Sends a table of texts through ServerAddress::parse(), which must return the host and port of a
 * good address and no value for a bad one.
 */
#include "database/ServerAddress.h"

#include <gtest/gtest.h>

namespace {

// The defaults let a refused text be written as just {text, false}. In a valid case an empty port
// means that the text named none.
struct AddressCase {
    const char* text;
    bool valid;
    const char* host = "";
    const char* port = "";
};

// An IPv6 address has colons of its own, so it needs brackets before a port: [::1]:3307 gives ::1
// and 3307.
TEST(ServerAddressTest, AcceptsHostsAndAddressesWithAnOptionalPort) {
    const AddressCase cases[] = {
        {"192.168.1.100", true, "192.168.1.100", ""},
        {"127.0.0.1:3307", true, "127.0.0.1", "3307"},
        {"kasse", true, "kasse", ""},
        {"kasse-2.restaurant.local:3306", true, "kasse-2.restaurant.local", "3306"},
        {"fe80::1", true, "fe80::1", ""},
        {"[::1]:3307", true, "::1", "3307"},
        {"[2001:db8::5]", true, "2001:db8::5", ""},
        {"", false},
        {"1.2.3", false},
        {"256.1.1.1", false},
        {"192.168.1.100:", false},
        {"192.168.1.100:0", false},
        {"192.168.1.100:65536", false},
        {"192.168.1.100:33a", false},
        {"kasse..local", false},
        {"-kasse", false},
        {"kas se", false},
        {"kasse;drop", false},
        {"fe80::1:3307x", false},
        {"[::1", false},
        {"[::1]3307", false},
        {"[kasse]:3307", false},
        {" 192.168.1.100", false},
    };
    for (const AddressCase& c : cases) {
        auto address = ServerAddress::parse(c.text);
        EXPECT_EQ(address.has_value(), c.valid) << "\"" << c.text << "\"";
        // A wrong verdict is already reported above; only an address that exists can be compared.
        if (address && c.valid) {
            EXPECT_EQ(address->host, c.host) << c.text;
            EXPECT_EQ(address->port, c.port) << c.text;
        }
    }
}

} // namespace
