#include "app/AppDelegate.h"
#include "core/Log.h"
#include "screens/HomeViewController.h"
#include "screens/ScreenNavigator.h"

#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <iostream>
#include <memory>

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures, frames and decoded images (256 kB and more) get pages of their own, given back
    // when they are freed. Left to itself the allocator raises that limit to the largest block
    // ever freed, and a screen's pictures then stay in the heap for the rest of the shift.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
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
