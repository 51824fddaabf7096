#pragma once

#include "core/Rows.h"

#include <string>

// The single listener of the database bridge: the screen that issued the last request.
// Every screen implements all six; the failure callbacks usually do nothing because the
// bridge shows failures itself.
class DatabaseUtilsDelegate {
public:
    virtual ~DatabaseUtilsDelegate() = default;

    virtual void onFinishConnectingDatabaseCallback() = 0;
    virtual void onFailConnectingDatabaseCallback(int code, const std::string& message) = 0;
    virtual void onFinishClosingConnectionCallback() = 0;
    virtual void onFailClosingConnectionCallback(int code, const std::string& message) = 0;
    virtual void onFinishExecutingQueryCallback(const engine::Rows& rows) = 0;
    virtual void onFailExecutingQueryCallback(int code, const std::string& message) = 0;
};
