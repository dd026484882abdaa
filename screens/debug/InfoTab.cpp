/*
 * Builds a read-only text page from four callable sources and shows it under a back button and a
 * title. Layout, the check box and outside callers all end in refresh(), which asks the sources
 * again and replaces the whole text. Nothing is cached between refreshes, so the page shows the
 * state at the last one.
 */
#include "screens/debug/InfoTab.h"

#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/Services.h"
#include "platform/MachineId.h"
#include "services/customization/CustomizationManager.h"
#include "services/customization/FeatureKeys.h"

#include <sstream>

namespace Gui::Private {

// Each lambda looks its object up when called, not here, so a refresh sees services or a
// customization manager that appeared after the page was built.
InfoTab::Sources InfoTab::Sources::live() {
    Sources sources;
    sources.machineId = [] { return getMachineId(); };
    sources.connectionSummary = [] {
        const Services* services = Services::existingInstance();
        return services != nullptr ? services->getStatusText() : std::string();
    };
    sources.dispatchMode = [] { return getCustomizationString(zuz::featureKeyDispatchMode()); };
    sources.customizationDump = [] {
        std::ostringstream out;
        // A null manager or one of another type makes the cast yield null, and the dump stays
        // empty.
        if (const auto* customization = dynamic_cast<const zuz::CustomizationManager*>(getCustomizationManager())) {
            customization->dumpData(out);
        }
        return out.str();
    };
    return sources;
}

// The check box's callback reaches mText through refresh(), and mText is constructed after the
// check box, so the callback must not run before the constructor's body.
InfoTab::InfoTab(std::function<void()> back, Sources sources)
    : mSources(std::move(sources)),
      mBack("<", std::move(back)),
      mTitle("Application"),
      mIncludeCustomization("Include Cust", [this](bool) { refresh(); }) {
    // The values are shown as they are, not in the entry fields' capitals.
    mText.setUpperCaseMode(0);
    mText.setEnabled(false);
    for (Window* child : std::initializer_list<Window*>{&mBack, &mTitle, &mIncludeCustomization, &mText}) {
        addChild(child);
    }
    mIncludeCustomization.setChecked(false, true);
}

std::string InfoTab::className() const {
    return "InfoTab";
}

InfoTab::~InfoTab() = default;

// A source may be left unset: it is tested first, because calling an empty std::function throws,
// and counts as an empty string.
void InfoTab::refresh() {
    std::string mode = mSources.dispatchMode ? mSources.dispatchMode() : std::string();
    if (mode.empty()) {
        mode = "N/A";
    }
    std::string text = "HWID: " + (mSources.machineId ? mSources.machineId() : std::string()) + "\n";
    text += mSources.connectionSummary ? mSources.connectionSummary() : std::string();
    text += "Dispatch Mode: " + mode + "\n";
    if (mIncludeCustomization.isChecked()) {
        text += "\n";
        text += mSources.customizationDump ? mSources.customizationDump() : std::string();
    }
    mText.setText(text, false);
    mText.setEnabled(false);
}

int InfoTab::layout() {
    const int result = Window::layout();
    refresh();
    const int b = debugButtonSize();
    const int m = getMargin();
    LayoutStackedRows rows(0, 0, 2 * b, b, m);
    rows.setSize(width(), height());
    rows.addWithWidth(&mBack, b);
    rows.add(&mTitle);
    rows.newRow();
    rows.addStretched(&mText);
    rows.apply(0, 0);
    // In the band the debug window keeps free below its pages.
    mIncludeCustomization.setSize(b, b);
    // Needs the rows applied first, since it reads the text's final bottom edge.
    mIncludeCustomization.setPosition(0, mText.getBottom() - m);
    return result;
}

}  // namespace Gui::Private
