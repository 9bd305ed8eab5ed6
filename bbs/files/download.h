#pragma once

#include "bbs/files/catalog.h"
#include "bbs/files/sending.h"

// One download, from the choice of the files to their counting. It sees to the caller's right, time and daily
// allowance. A tag of the caller's, and a temporary file with it, goes only once its file was sent.
class TDownload : private BbsContext {
public:
    enum class Outcome { NotSent, Sent, Tagged };

    TDownload(const BbsContext& context, const TFileCatalog& catalog) : BbsContext(context), Catalog(catalog) {}

    // Offers the tagged files, and asks for the names of more.
    void AskAndSend(LibraryRange range);
    void SendTagged();
    // A single file, which the caller may also tag instead. A size of 0 stands for one that is not known.
    Outcome OfferFile(const FILETAG& file);

    // Whether the caller has the right to fetch this file. If not, he is told so.
    bool Permits(const FILETAG& file);

private:
    struct Item {
        FILETAG File;
        bool IsTagged = false; // File.Number is then its number in the caller's list
        bool Sent = false;
    };

    void Gather(const TFileTag& files, size_t tagged);
    void OfferBatch(const TransferChoices& moreChoices);
    bool FitsTime(uint64_t minutes) const;
    bool CheckAllowance(uint64_t bytes);
    void ExternalProtocols(bool batchOnly);

    void Send(const DownloadOption& option);
    void SendOne(TransferChoice protocol, Item& item);
    void SendZModemBatch();
    void SendExternal(std::string_view key);
    void Credit(const FILETAG& file);
    void SettleBatch();
    void TagBatch();
    bool ReportResult();

    const TFileCatalog& Catalog;
    std::vector<Item> Batch;
};
