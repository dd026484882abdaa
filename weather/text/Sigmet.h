#pragma once

#include "weather/data/IWxPeriodicProduct.h"
#include "weather/text/SigmetDecoder.h"
#include "weather/text/SigmetIdentity.h"
#include "weather/text/StoredTextFiles.h"
#include "weather/text/TextData.h"
#include "weather/text/TextProductInfo.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

/// SIGMET warnings until the end of their validity or their cancellation, one per header. A
/// cancellation ("CNL SIGMET") is no warning of its own: it removes the SIGMET it names. The
/// set is guarded by the signal lock of the text product; a file is decoded without it.
class Sigmet : public TextData, public IWxPeriodicProduct, public IWxKeepExpired {
public:
    /// Orders by header; SIGMETs without a header (no "VALID") are told apart by their end
    /// of validity and text, so that they do not collapse into one.
    struct ByHeader {
        bool operator()(const TextProductInfo& a, const TextProductInfo& b) const;
    };
    using Store = std::set<TextProductInfo, ByHeader>;

    explicit Sigmet(Zava::IWxDescriptorManager* descriptorManager);
    ~Sigmet() override;

    void ProcessDataFile(const std::string& path) override;
    /// The start of validity of the newest stored SIGMET that has begun; the store's issue
    /// time when no stored SIGMET names its start.
    std::int64_t getCurrentIssueTime() override;
    /// Replaces the vector's contents by copies of every stored SIGMET.
    void GetSigmetVector(std::vector<TextProductInfo>& sigmets);
    void PurgeExpired();
    void SetKeepExpired(bool keep) override;
    void periodicUpdate() override { PurgeExpired(); }

protected:
    /// Called when a file has been decoded, before it is stored under the signal lock; a test
    /// may hold the file here.
    virtual void fileDecoded() {}

private:
    /// How many SIGMETs a file's cancellations removed, and the header of the first.
    struct Cancellations {
        std::size_t count = 0;
        std::string first;
    };

    static void onNewData(void* product);
    /// Drops every stored SIGMET that a cancellation names; call with the signal lock held.
    Cancellations removeCancelled();

    bool mLoaded = false;
    StoredTextFiles mStoredFiles;
    bool mKeepExpired = false;
    SigmetDecoder mDecoder;
    Store mSigmets;
    /// Cancelled SIGMETs, each until the end of its cancellation's validity, so that a later
    /// delivery that still carries the cancelled SIGMET does not bring it back.
    std::map<SigmetIdentity, std::int64_t> mCancelled;
};
