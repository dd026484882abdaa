// Lays out the main screen and every window and dialog of the program, in both
// modes, at two densities and two screen sizes, and checks from the toolkit's own
// rectangles and text widths that every text fits its control and that no two
// sibling controls cover each other; the map's scale bar lies clear of the
// screen's controls and the vertical profile's level labels clear of each other
// and of the selected level's box at every level.

#include "Zava/Graphics/GUI/Components/ButtonBase.h"
#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Graphics/GUI/Components/ComboBox.h"
#include "Zava/Graphics/GUI/Components/IconTextButton.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/MultilineTextField.h"
#include "Zava/Graphics/GUI/Components/TabBar.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Map/Layers/LayerScale.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/display/DisplayScale.h"
#include "screens/airportlist/AirportListWindow.h"
#include "screens/flightlists/FramedLabeledCheckbox.h"
#include "screens/map/ZavaWindowManagerImplementation.h"
#include "tests/screens/map/WindowManagerFixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace everywindowfitsitstexttest {
namespace {

struct Screen {
    int widthPx;
    int heightPx;
    double ppi;
};

const std::vector<Screen> SCREENS = {{1280, 800, 96.0}, {1280, 800, 132.0}, {1920, 1080, 96.0}, {1920, 1080, 132.0}};

/// One fault found: the window it was found in, what kind, and the text concerned.
struct Finding {
    std::string window;
    std::string kind;
    std::string text;
    std::string detail;

    std::string key() const { return window + " | " + kind + " | " + text; }
};

/// Faults still open, matched on window, kind and text. Each entry is printed
/// while it is found, and flagged when it is no longer found so that it is removed.
const std::set<std::string> KNOWN_FAILURES = {};

struct Rect {
    int left;
    int top;
    int right;
    int bottom;
};

/// In the parent's frame, y upwards: the position is the upper-left corner.
Rect rectOf(const Gui::Window& window) {
    const Gui::Point at = window.getPosition();
    return {at.x, at.y, at.x + window.width(), at.y - window.height()};
}

/// Neighbours may share their one-pixel border line (tabs, button rows): only a
/// wider overlap covers one control with another.
bool overlaps(const Rect& a, const Rect& b) {
    constexpr int SHARED_BORDER = 1;
    const int across = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int down = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
    return across > SHARED_BORDER && down > SHARED_BORDER;
}

/// A leaf the user reads or presses, as opposed to a panel that groups them; a framed check box with
/// its label is one control.
bool isControl(const Gui::Window& window) {
    return dynamic_cast<const Gui::LabelText*>(&window) != nullptr ||
           dynamic_cast<const Gui::FramedLabeledCheckbox*>(&window) != nullptr ||
           dynamic_cast<const Gui::ButtonBase*>(&window) != nullptr ||
           dynamic_cast<const Gui::TextField*>(&window) != nullptr;
}

/// What a control shows, to name it in a finding.
std::string textOf(const Gui::Window& window) {
    if (const auto* label = dynamic_cast<const Gui::LabelText*>(&window)) {
        return "\"" + label->getText() + "\"";
    }
    if (const auto* button = dynamic_cast<const Gui::TextButton*>(&window)) {
        return "\"" + button->getText() + "\"";
    }
    if (const auto* button = dynamic_cast<const Gui::IconTextButton*>(&window)) {
        return "\"" + button->getText() + "\"";
    }
    if (const auto* combo = dynamic_cast<const Gui::ComboBox*>(&window)) {
        return "\"" + combo->getSelectedText() + "\"";
    }
    if (const auto* field = dynamic_cast<const Gui::TextField*>(&window)) {
        return "\"" + field->getSuggestion() + "\"";
    }
    return window.className();
}

std::string widths(int text, int space) {
    std::ostringstream out;
    out << "text " << text << " px in " << space << " px";
    return out.str();
}

/// Walks the visible tree of one window and collects what does not fit.
class FitChecker {
public:
    FitChecker(std::string window, std::vector<Finding>& findings) : mWindow(std::move(window)), mFindings(findings) {}

    void check(const Gui::WindowCollection& root) {
        if (const auto* window = dynamic_cast<const Gui::Window*>(&root)) {
            checkTexts(*window);
        }
        const std::vector<Gui::Window*>& children = root.children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            const Gui::Window& child = *children[i];
            if (!child.isVisible() || child.width() <= 0 || child.height() <= 0) {
                continue;
            }
            checkInside(root, child);
            for (std::size_t j = i + 1; j < children.size(); ++j) {
                const Gui::Window& other = *children[j];
                if (other.isVisible() && isControl(child) && isControl(other) &&
                    overlaps(rectOf(child), rectOf(other))) {
                    add("overlap", textOf(child) + " / " + textOf(other), "");
                }
            }
            check(child);
        }
    }

private:
    void add(const std::string& kind, const std::string& text, const std::string& detail) {
        mFindings.push_back({mWindow, kind, text, detail});
    }

    void fits(const std::string& text, int textWidth, int space) {
        if (textWidth > space) {
            add("text wider than its control", "\"" + text + "\"", widths(textWidth, space));
        }
    }

    void checkTexts(const Gui::Window& window) {
        if (const auto* label = dynamic_cast<const Gui::LabelText*>(&window)) {
            fits(label->getText(), label->getTextWidth(), label->width());
        } else if (const auto* button = dynamic_cast<const Gui::TextButton*>(&window)) {
            fits(button->getText(), button->getTextStyle().getMaxLineWidth(button->getText()), button->width());
        } else if (const auto* iconButton = dynamic_cast<const Gui::IconTextButton*>(&window)) {
            const int textWidth = iconButton->getTextStyle().getTextWidth(iconButton->getText());
            const int x = iconButton->getTextPosition().x;
            if (!iconButton->getText().empty() && (x < 0 || x + textWidth > iconButton->width())) {
                fits(iconButton->getText(), textWidth, iconButton->width() - std::max(x, 0));
            }
        } else if (const auto* combo = dynamic_cast<const Gui::ComboBox*>(&window)) {
            for (const std::string& item : combo->getList().getItems()) {
                fits(item, combo->getTextStyle().getTextWidth(item), combo->getTextSpace());
            }
        } else if (const auto* field = dynamic_cast<const Gui::TextField*>(&window)) {
            const bool wraps = dynamic_cast<const Gui::MultilineTextField*>(field) != nullptr;
            if (!wraps && !field->getSuggestion().empty() && field->getText().empty()) {
                // As drawn: the empty field's hint may take a smaller font and the hidden clear button's room.
                const TextStyle& hint = field->getHintStyle().font != nullptr ? field->getHintStyle() : field->getTextStyle();
                fits(field->getSuggestion(), hint.getTextWidth(field->getSuggestion()), field->getHintSpace());
            }
        }
    }

    /// A control reaching out of its parent is cut, or drawn over its neighbours.
    void checkInside(const Gui::WindowCollection& parent, const Gui::Window& child) {
        if (!isControl(child) || dynamic_cast<const Gui::TextField*>(&parent) != nullptr) {
            return;
        }
        const Rect r = rectOf(child);
        if (r.left < 0 || r.right > parent.width()) {
            std::ostringstream out;
            out << "x " << r.left << " .. " << r.right << " in " << parent.width() << " px";
            add("control outside its parent", textOf(child), out.str());
        }
    }

    std::string mWindow;
    std::vector<Finding>& mFindings;
};

/// In screen pixels, y upwards, from a window's absolute place.
Rect screenRectOf(const Gui::Window& window) {
    const Gui::Point at = window.absolutePosition();
    return {at.x, at.y, at.x + window.width(), at.y - window.height()};
}

/// The screen's controls drawn over the map: leaves and controls of the main screen's tree,
/// but the map itself and the floating pop-ups, which the map's own overlays lie under.
void collectOverlayingControls(const Gui::WindowCollection& root, const Gui::Window& map,
                               std::vector<const Gui::Window*>& controls) {
    for (const Gui::Window* child : root.children()) {
        if (child == &map || !child->isVisible() || child->width() <= 0 || child->height() <= 0 ||
            child->className() == "FloatingWindowsContainer") {
            continue;
        }
        const bool leaf = std::none_of(child->children().begin(), child->children().end(),
                                       [](const Gui::Window* w) { return w->isVisible(); });
        if (leaf || isControl(*child)) {
            controls.push_back(child);
        } else {
            collectOverlayingControls(*child, map, controls);
        }
    }
}

std::string rectText(const Rect& r) {
    std::ostringstream out;
    out << "x " << r.left << " .. " << r.right << ", y " << r.bottom << " .. " << r.top;
    return out.str();
}

/// The scale bar with its label, placed by the layout, against every control over the map.
void checkScaleBar(Gui::ZavaWindowManager& windows, const LayerScale& scale, std::vector<Finding>& findings) {
    if (scale.isHidden()) {
        findings.push_back({"main screen", "scale bar hidden", scale.getLabel(), ""});
        return;
    }
    const Gui::Window& map = windows.getMapWindow();
    const Bounds extent = scale.getExtent();
    const Gui::Point origin{map.absolutePosition().x, map.absolutePosition().y - map.height()};
    const Rect bar{origin.x + static_cast<int>(extent.left), origin.y + static_cast<int>(extent.top),
                   origin.x + static_cast<int>(extent.right), origin.y + static_cast<int>(extent.bottom)};
    const Rect mapRect = screenRectOf(map);
    if (bar.left < mapRect.left || bar.right > mapRect.right || bar.bottom < mapRect.bottom || bar.top > mapRect.top) {
        findings.push_back({"main screen", "scale bar outside the map", scale.getLabel(), rectText(bar)});
    }
    std::vector<const Gui::Window*> controls;
    collectOverlayingControls(windows, map, controls);
    for (const Gui::Window* control : controls) {
        if (overlaps(bar, screenRectOf(*control))) {
            findings.push_back({"main screen", "scale bar covered", textOf(*control),
                                rectText(bar) + " under " + rectText(screenRectOf(*control))});
        }
    }
}

/// The profile's left axis at every selectable level, the profile sized as the screen sizes its window
/// and drawn from the target's corner. The labels' own boxes must lie inside the window and clear of
/// each other; against the selected level's box only the picture counts, as a label left half under
/// it shows its glyphs' ends along the box's edges.
void checkProfileLevelLabels(const Gui::Window& window, kivtest::RecordingApplicationDelegate& delegate,
                             kivtest::GlTarget& target, std::vector<Finding>& findings) {
    if (window.height() + 1 > target.height()) {
        findings.push_back({"vertical profile", "taller than the test's drawing target", "",
                            std::to_string(window.height()) + " px"});
        return;
    }
    delegate.setScreenMetrics(0.0, 0.0, window.width(), window.height());
    VerticalProfileManager profile(nullptr);
    profile.initLayout();
    // The axis is drawn only beside a route.
    TFlightPlanElements plan;
    for (const auto& [name, longitude] : {std::pair{"LSZH", 8.5}, std::pair{"EGLL", -0.5}}) {
        FlightPlanWaypoint point;
        point.identifier = name;
        point.geometry.position = LatLon(47.0, longitude);
        point.geometry.positionValid = true;
        point.geometry.altitude = 350;
        plan.waypoints.push_back(point);
    }
    profile.setFlightPlan(plan);
    const Color& panel = GuiColors::dlsPanelBackground;
    const std::array<int, 3> background{static_cast<int>(std::lround(panel.r * 255.0f)),
                                        static_cast<int>(std::lround(panel.g * 255.0f)),
                                        static_cast<int>(std::lround(panel.b * 255.0f))};
    for (int level = VerticalProfileManager::FIRST_LEVEL;
         level < VerticalProfileManager::FIRST_LEVEL + VerticalProfileManager::ROW_COUNT; ++level) {
        profile.setFlightLevel(level);
        glViewport(0, 0, target.width(), target.height());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        profile.draw(true);
        glFinish();
        const std::vector<std::uint8_t> pixels = target.pixels();
        const int axisX = profile.getMarginPx();
        const auto inked = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= axisX - 1 || y >= window.height()) {
                return false;
            }
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width()) +
                                    static_cast<std::size_t>(x)) * 4;
            int apart = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                apart += std::abs(static_cast<int>(pixels[at + c]) - background[c]);
            }
            return apart > 30;
        };
        const std::string selected = "FL" + std::to_string(level * 10);
        // The box as drawn: the inked run through its middle, the labels' right-aligned text clear of its
        // left edge, where only its outline and fill are.
        const int middle = static_cast<int>(profile.getRowY(profile.getSelectedRow()));
        const int column = static_cast<int>(std::ceil(profile.selectedLevelBox()[0])) + 2;
        if (!inked(column, middle)) {
            findings.push_back({"vertical profile", "selected level's box not drawn", "\"" + selected + "\"", ""});
            continue;
        }
        int bottom = middle;
        int top = middle;
        int left = column;
        int right = column;
        while (inked(column, bottom - 1)) --bottom;
        while (inked(column, top + 1)) ++top;
        while (inked(left - 1, middle)) --left;
        while (inked(right + 1, middle)) ++right;
        // Along its edges, outside it: whatever is inked there belongs to a label it covers in part.
        for (const int y : {top + 1, top + 2, bottom - 1, bottom - 2}) {
            for (int x = left; x <= right; ++x) {
                if (inked(x, y)) {
                    findings.push_back({"vertical profile", "level label under the selected level's box",
                                        "\"" + selected + "\"",
                                        "inked at x " + std::to_string(x) + ", y " + std::to_string(y) + " beside " +
                                            rectText(Rect{left, top, right, bottom})});
                    break;
                }
            }
        }
        const std::vector<VerticalProfileManager::LevelLabel> labels = profile.leftAxisLabels(true);
        const auto rectOfLabel = [](const VerticalProfileManager::LevelLabel& label) {
            return Rect{label.x, label.y + label.height, label.x + label.width, label.y};
        };
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const Rect r = rectOfLabel(labels[i]);
            if (r.left < 0 || r.top > window.height() || r.bottom < 0) {
                findings.push_back({"vertical profile", "level label cut", "\"" + labels[i].text + "\"", rectText(r)});
            }
            for (std::size_t j = i + 1; j + 1 < labels.size(); ++j) {
                if (overlaps(r, rectOfLabel(labels[j]))) {
                    findings.push_back({"vertical profile", "overlap",
                                        "\"" + labels[i].text + "\" / \"" + labels[j].text + "\"", ""});
                }
            }
        }
    }
}

struct NamedWindow {
    const char* name;
    std::function<Gui::Window&(Gui::ZavaWindowManager&)> window;
};

#define KIV_WINDOW(getter) NamedWindow{#getter, [](Gui::ZavaWindowManager& m) -> Gui::Window& { return m.getter(); }}

const std::vector<NamedWindow> DIALOGS = {
    KIV_WINDOW(getAboutDialog),
    KIV_WINDOW(getAidSelectionWindow),
    KIV_WINDOW(getAiracFloatingWindow),
    KIV_WINDOW(getLegendFloatingWindow),
    KIV_WINDOW(getMetarFloatingWindow),
    KIV_WINDOW(getTextFloatingWindow),
    KIV_WINDOW(getAirportListWindow),
    KIV_WINDOW(getClearRouteDialog),
    KIV_WINDOW(getCredentialDialog),
    KIV_WINDOW(getCustomizationNotAvailableDialog),
    KIV_WINDOW(getCustomizationUpdatedDialog),
    KIV_WINDOW(getDebugWindow),
    KIV_WINDOW(getDelayModalWindow),
    KIV_WINDOW(getDispatchedWindow),
    KIV_WINDOW(getDispatcherProfilesDialog),
    KIV_WINDOW(getDispatcherWeatherWindow),
    KIV_WINDOW(getFlightListsContainer),
    KIV_WINDOW(getFlightListWindow),
    KIV_WINDOW(getLoadInProgressDialog),
    KIV_WINDOW(getLoadRouteDialog),
    KIV_WINDOW(getManualFplDialog),
    KIV_WINDOW(getPeriodicReceivedSettingsDialog),
    KIV_WINDOW(getOnceReceivedSettingsDialog),
    KIV_WINDOW(getPreflightDialog),
    KIV_WINDOW(getProfileRenamedDialog),
    KIV_WINDOW(getSendWeatherToMany),
    KIV_WINDOW(getSendWeatherToOne),
    KIV_WINDOW(getSettingsDialog),
    KIV_WINDOW(getStartupWarningDialog),
    KIV_WINDOW(getTopMenu),
    KIV_WINDOW(getUnsupportedResolutionWindow),
    KIV_WINDOW(getVerticalProfileWindow),
    KIV_WINDOW(getAgreementWindow),
    KIV_WINDOW(getUplinkConfirmDialog),
    KIV_WINDOW(getNewAiracDialog),
    KIV_WINDOW(getAiracSwitchedDialog),
    KIV_WINDOW(getAiracUpToDateDialog),
    KIV_WINDOW(getAiracUnavailableDialog),
    KIV_WINDOW(getShutdownDialog),
    KIV_WINDOW(getUsageStatisticsDialog),
    KIV_WINDOW(getLargeDownloadDialog),
    KIV_WINDOW(getLargeUplinkDialog),
    KIV_WINDOW(getDispatchModeDialog),
    KIV_WINDOW(getActionNeededDialog),
    KIV_WINDOW(getSignOutDialog),
    KIV_WINDOW(getNoFlightDataDialog),
};

#undef KIV_WINDOW

void collectTabBars(Gui::Window& window, std::vector<Gui::TabBar*>& bars) {
    if (auto* bar = dynamic_cast<Gui::TabBar*>(&window)) {
        bars.push_back(bar);
    }
    for (Gui::Window* child : window.children()) {
        collectTabBars(*child, bars);
    }
}

class EveryWindowFitsItsTextTest : public kivtest::WindowManagerFixture {
protected:
    /// Tall enough for the vertical profile's window on every screen, whose left axis is read back.
    EveryWindowFitsItsTextTest() : WindowManagerFixture(256, 512) {}

    /// The map keeps its scale bar, the one overlay the screen's layout places.
    MapCollaborators mapCollaborators() override {
        MapCollaborators collaborators;
        collaborators.buildLayers = [this](MapManager& manager) {
            scale = static_cast<LayerScale*>(&manager.getMap().addLayer(std::make_unique<LayerScale>()));
        };
        return collaborators;
    }

    Gui::ZavaWindowManager& layOut(const Screen& screen, bool dispatcher) {
        const double widthMm = screen.widthPx * 25.4 / screen.ppi;
        const double heightMm = screen.heightPx * 25.4 / screen.ppi;
        display = kivtest::FakeDisplayDevice(screen.widthPx, screen.heightPx, widthMm, heightMm, screen.ppi);
        DisplayScale::getInstance().setDisplayDevice(&display);
        setApplicationModeText(dispatcher ? "dispatcher" : "pilot");
        Gui::ZavaWindowManager& windows = makeWindowManager(screen.widthPx, screen.heightPx);
        windows.getDataRecencyWindow().refreshProduct(4);
        windows.relayout();
        drawFrame(windows);
        return windows;
    }

    /// A text wrapped to less than one character's width is a layout fault too.
    void checkLog(const std::string& window, std::vector<Finding>& findings) {
        for (const kivtest::CapturingLogWriter::Line& line : log.lines()) {
            if (line.text.find("too narrow") != std::string::npos) {
                findings.push_back({window, "wrapped to a width below one character", line.text, ""});
            }
        }
        log.clear();
    }

    /// The window shown as the program shows it, laid out and checked on each of its tabs.
    void checkShown(Gui::ZavaWindowManager& windows, const NamedWindow& named, std::vector<Finding>& findings) {
        Gui::Window& window = named.window(windows);
        window.show();
        drawFrame(windows);
        drawFrame(windows);
        FitChecker(named.name, findings).check(window);
        std::vector<Gui::TabBar*> bars;
        collectTabBars(window, bars);
        for (Gui::TabBar* bar : bars) {
            const int selected = bar->getSelectedTab();
            for (int tab = 0; tab < bar->tabCount(); ++tab) {
                if (tab != selected && bar->isTabEnabled(tab)) {
                    bar->setSelectedTab(tab, true);
                    drawFrame(windows);
                    drawFrame(windows);
                    FitChecker(named.name, findings).check(window);
                }
            }
            bar->setSelectedTab(selected, true);
        }
        window.hide();
        windows.hideAllModals();
        drawFrame(windows);
    }

    /// The related airports' panel shows its header and rows only while open, and its edit mode,
    /// with the search field, only once asked for.
    void checkOpenAirportList(Gui::ZavaWindowManager& windows, std::vector<Finding>& findings) {
        Gui::AirportListWindow& list = windows.getAirportListWindow();
        list.openImmediately();
        for (const Gui::AirportListMode mode : {Gui::AirportListMode::NORMAL, Gui::AirportListMode::EDIT}) {
            list.setMode(mode);
            drawFrame(windows);
            drawFrame(windows);
            FitChecker(mode == Gui::AirportListMode::EDIT ? "open getAirportListWindow in edit mode"
                                                          : "open getAirportListWindow",
                       findings)
                .check(list);
        }
        list.setMode(Gui::AirportListMode::NORMAL);
        list.closeImmediately();
        drawFrame(windows);
    }

    LayerScale* scale = nullptr;
};

TEST_F(EveryWindowFitsItsTextTest, InBothModesAtBothDensitiesAndSizes) {
    std::set<std::string> seen;
    std::vector<std::string> failures;
    for (const bool dispatcher : {false, true}) {
        for (const Screen& screen : SCREENS) {
            std::ostringstream config;
            config << (dispatcher ? "dispatcher" : "crew") << " " << screen.widthPx << "x" << screen.heightPx << " "
                   << screen.ppi << " ppi";
            std::vector<Finding> findings;
            Gui::ZavaWindowManager& windows = layOut(screen, dispatcher);
            FitChecker("main screen", findings).check(windows);
            checkLog("main screen", findings);
            ASSERT_NE(scale, nullptr);
            checkScaleBar(windows, *scale, findings);
            checkProfileLevelLabels(windows.getVerticalProfileWindow(), delegate, target(), findings);
            checkOpenAirportList(windows, findings);
            checkLog("open getAirportListWindow", findings);
            for (const NamedWindow& named : DIALOGS) {
                checkShown(windows, named, findings);
                checkLog(named.name, findings);
            }
            for (const Finding& finding : findings) {
                const bool known = KNOWN_FAILURES.count(finding.key()) != 0;
                seen.insert(finding.key());
                const std::string line = config.str() + ": " + finding.key() + (finding.detail.empty() ? "" : " (" + finding.detail + ")");
                if (known) {
                    std::cout << "known failure, still open: " << line << "\n";
                } else {
                    failures.push_back(line);
                }
            }
        }
    }
    for (const std::string& known : KNOWN_FAILURES) {
        if (seen.count(known) == 0) {
            std::cout << "known failure no longer found, remove it from the table: " << known << "\n";
        }
    }
    std::ostringstream all;
    for (const std::string& failure : failures) {
        all << failure << "\n";
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " texts or controls do not fit:\n" << all.str();
}

}  // namespace
}  // namespace everywindowfitsitstexttest
