#include "app/AppDelegate.h"
#include "core/Log.h"
#include "screens/HomeViewController.h"
#include "screens/ScreenNavigator.h"

#include <cstdio>
#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    engine::Log::installCrashHandler();
    std::vector<std::string> args(argv + 1, argv + argc);
    AppDelegate::Options options;
    std::string error;
    if (!AppDelegate::parseOptions(args, options, error)) {
        // One line that says what is wrong; the options are one --help away.
        std::fprintf(stderr, "dunmo-order: %s (see dunmo-order --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", AppDelegate::usage().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("%s", AppDelegate::version().c_str());
        return 0;
    }
    if (options.setDatabasePassword) {
        return AppDelegate::setDatabasePassword(options, std::cin, std::cout);
    }
    if (options.setServiceCode) {
        return AppDelegate::setServiceCode(options, std::cin, std::cout);
    }
    Navigator::install(std::make_unique<ScreenNavigator>());
    return AppDelegate::run(options, [] { return HomeViewController::createScene(); });
}
