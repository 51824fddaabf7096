#pragma once

#include <string>

namespace executor {

// The five connect arguments of the bridge plus how long an attempt may take and how long a
// request may wait for the server to read or answer.
// `password` is a secret: never log it, show it or put it into a message.
struct ConnectParameters {
    std::string host;
    std::string port;
    std::string database;
    std::string username;
    std::string password;
    int connectTimeoutSeconds = 4;
    // A server that stops answering (frozen, not closed) is noticed after this many seconds of
    // silence, and the request fails as the server being unreachable.
    int readWriteTimeoutSeconds = 5;
};

} // namespace executor
