#pragma once

#include "Zava/Zava_Main/interfaces/IClipboardManager.h"

#include <mutex>
#include <string>

/// A clipboard private to the process, for tests and for a program without a
/// system clipboard.
class InMemoryClipboardManager final : public IClipboardManager {
public:
    std::string getText() override;
    void setText(const std::string& text) override;

private:
    std::mutex mMutex;
    std::string mText;
};
