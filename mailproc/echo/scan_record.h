#pragma once

// scanning.dat in the system directory: while a scan writes a batch of an area's mail into the links' packets,
// how to take that batch back. It names the area, the mark that is stored for it, and where each packet that
// the batch may write ended before it (or that it did not exist). Written before the batch's first byte
// reaches a packet, and again once the batch is on disk, before its mark is stored, when it covers the next batch;
// it goes once the area's last mark is stored. So a pass after a kill finds the packets and the mark as they were
// together, and the next scan sends the batch once.

#include "mailproc/echo/export_packets.h"
#include "records/config/config.h"
#include "records/support/log.h"

#include <vector>

struct ScanRecord {
    std::string Tag;
    uint32_t Mark = 0;
    uint32_t MarkedMessage = 0; // the MarkedMessageId, should a pack number the base anew meanwhile
    std::vector<PacketLength> Packets;
};

// Replaces the record. Failures are logged.
[[nodiscard]] bool WriteScanRecord(const TConfig& config, TLog& log, const ScanRecord& record);
[[nodiscard]] bool RemoveScanRecord(const TConfig& config, TLog& log);

// Cuts each packet back to its length, and removes those that did not exist. What a packet held up to there
// stays as it was.
[[nodiscard]] bool CutBack(const std::vector<PacketLength>& packets);

// What is left of a scan that a kill stopped, once FinishScan has done what it could.
enum class KilledScan {
    None,
    // The packets are back as they were, and the area's mark waits to be stored: the next scan does that first,
    // and scans nothing before.
    MarkWaits,
    // Nothing may write to the links' packets, or pack them, before they are cut back.
    PacketsWait,
};

// Takes back the batch of a scan that a kill stopped: cuts the packets back and stores the area's mark as the
// record names them. Before anything adds to a link's packet or packs it, under the pass lock. Failures are
// logged.
KilledScan FinishScan(const TConfig& config, TLog& log);
