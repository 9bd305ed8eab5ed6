#pragma once

#include "records/config/address.h"
#include "records/config/config_records.h"

// The configuration as one line sees it: config.dat, overlaid by the line's record in channel.dat, and the
// system's own addresses from address.dat.
class TConfig : public CONFIG, public ChannelOptions {
public:
    uint16_t TaskNumber = 1;           // the line; set it before loading
    FixedString<64> NewsgroupsCommand; // edited, never stored
    TAddress Addresses;
    std::string ConfigFile = "config.dat";
    std::string ChannelsFile = "channel.dat";

    // An empty name keeps the one before. Relative names are tied to the directory of the first load, so
    // they still hold when the program has moved into the system directory.
    // False when there is no configuration file; the caller then takes the defaults.
    bool Load(std::string_view configFile = {}, std::string_view channelsFile = {});
    bool Reload();
    // True when all three files were written. An empty name means the stored one.
    [[nodiscard]] bool Save(std::string_view configFile = {}, std::string_view channelsFile = {}) const;

    void Default();
    void New();
    void NewChannel();
    // Takes over a record, with its directory and file names in their normal form.
    void Struct2Class(const CONFIG& record);

    // SystemPath as an absolute directory, ending in a slash.
    std::string SystemDirectory() const;
    // A file or directory name as seen from the system directory. An absolute one stays as it is.
    std::string InSystemDirectory(std::string_view name) const;

    // The normal form of a directory: slashes, one of them at the end, and "./" for an empty name.
    static std::string FixPath(std::string_view name);
    // The normal form of a file name: slashes, less one at the end.
    static std::string AdjustPath(std::string_view name);

private:
    bool IsOwnChannel(const CHANNEL& record) const { return record.TaskNumber == TaskNumber; }
    void LoadChannel();
    bool SaveChannel(std::string_view channelsFile) const;
    void DefaultModemCommands();

    std::string StartDirectory;
};
