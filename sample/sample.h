#pragma once

// The sample board, one subject to a file. Each function writes its share below the working directory, with
// relative names so that the board can be moved, and is false when something could not be written.

#include "records/config/config.h"

#include <vector>

constexpr std::string_view SampleAddress = "2:999/1";
constexpr std::string_view CallerClass = "CALLER";
constexpr uint16_t CallerLevel = 10;

TConfig SampleConfiguration();

bool WriteConfiguration(const TConfig& config);
bool WriteLimitClasses(const TConfig& config);
bool WriteCompressors(const TConfig& config);
bool WriteEvents(const TConfig& config);
bool WriteMessageAreas(const TConfig& config);
bool WriteFileAreas(const TConfig& config);
bool WriteEmbeddedFiles(const TConfig& config);

struct EmbeddedFile {
    std::string_view Path, Contents;
};

// All that lies below sample/files.
std::vector<EmbeddedFile> EmbeddedFiles();
