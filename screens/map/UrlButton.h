#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/IconButton.h"

#include <string>

namespace Gui {

/// A toolbar button that starts an application of the outside suite by opening
/// its link. Only the links the shell policy allows reach the controller; a
/// refused or failed start is logged and shown as a system message.
class UrlButton : public IconButton {
public:
    UrlButton(const std::string& label, unsigned int icon, const std::string& url, bool enabled);

    /// The transform, then a white background only while highlighted.
    void pushTransform() override;

    const std::string& getLabel() const { return mLabel; }
    const std::string& getUrl() const { return mUrl; }
    /// Hands the link to the controller's opener.
    void openApplication();

private:
    std::string mLabel;
    std::string mUrl;
    RoundedRect mHighlight;
};

}  // namespace Gui
