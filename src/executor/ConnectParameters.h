#pragma once

#include <string>

namespace executor {

// The five connect arguments of the bridge plus how long an attempt may take.
// `password` is a secret: never log it, show it or put it into a message.
struct ConnectParameters {
    std::string host;
    std::string port;
    std::string database;
    std::string username;
    std::string password;
    int connectTimeoutSeconds = 4;
};

} // namespace executor
