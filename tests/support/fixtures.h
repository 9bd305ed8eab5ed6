#pragma once

// What the unit tests of every folder share. Each test starts in an empty working directory.

#include "records/support/log.h"
#include "records/support/path.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>

using namespace std::string_literals;
using Strings = std::vector<std::string>;

// Writes a file, and the directories that lead to it.
void PutFile(std::string_view path, std::string_view contents);
// A file's contents, or "<missing>".
std::string Contents(std::string_view path);

// Fields of a stored record, read by offset so that a test does not lean on the struct it checks.
uint32_t NumberAt(std::string_view bytes, size_t offset, size_t size);
std::string TextAt(std::string_view bytes, size_t offset);

// Runs `work` in several processes at once, each with its number. True when it returned true in all.
bool InProcesses(int count, const std::function<bool(int)>& work);

// While one exists, a write past `bytes` fails in any file, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();

private:
    rlimit Before{};
};

// A log that keeps its messages, each with its mark and a line end.
class MemoryLog : public TLog {
public:
    bool Has(std::string_view part) const { return Text.find(part) != std::string::npos; }

    std::string Text;

protected:
    void WriteMessage(std::string_view message) override;
};
