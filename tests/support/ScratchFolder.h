#pragma once

#include <string>

namespace testsupport {

// Where a test keeps its temporary files: the test run's own folder (DUNMO_TEST_WORKDIR, set by
// scripts/test and removed with the run, however it ends), else the system's temporary folder
// (TMPDIR or /tmp) for a test run by hand.
std::string scratchBase();

// A new empty folder of its own (mode 0700) under scratchBase(), named after `label`; "" when
// it cannot be made. The test removes it again.
std::string scratchFolder(const std::string& label);

// A scratch folder that is removed with the object, for a test or a fixture.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& label);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // "" when it could not be made.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace testsupport
