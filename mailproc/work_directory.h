#pragma once

#include <string>
#include <string_view>

// An empty directory for an archiver to work in, inside the mail directory that its results are renamed
// into. It goes with all that it holds, and so does whatever a killed pass left there. Hold the pass lock.
class WorkDirectory {
public:
    explicit WorkDirectory(std::string_view parent);
    ~WorkDirectory();
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;

    explicit operator bool() const { return Made; }
    // Absolute.
    const std::string& Path() const { return Own; }

private:
    std::string Root, Own;
    bool Made;
};
