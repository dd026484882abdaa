/*
 * Offers the weather products as check items in two linked groups, observations and forecasts. A
 * product number is the key throughout: it indexes mItems, names the configuration entry and goes
 * to ApplicationDelegate when the user changes a mark. buildItems fills the groups, refreshEnabled
 * applies the customization switches and refreshCheckMarks takes the marks from the stored display
 * state. Radar has its own action, because it also switches the Cb hazards off.
 */
#include "screens/menus/ProductMenu.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "weather/records/WxProductCatalogue.h"

namespace Gui {

namespace {

using zuz::modules::DRAW;

constexpr double MENU_HEIGHT_MM = 9.0;
constexpr double GROUP_WIDTH_MM = 38.0;
constexpr int OBS_BUTTON = 7;
constexpr int FCST_BUTTON = 8;
/// setListPlacement: the list ends at the header's right edge.
constexpr int LIST_AT_RIGHT_EDGE = 2;

void tellDelegate(int product, bool on) {
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->ButtonStateChanged(product, on);
    }
}

// One enabled region is enough to offer the radar item.
bool anyRadarFeature() {
    for (const char* feature :
         {"weather.observations.products.nex_rad.enabled", "weather.observations.products.europe.enabled",
          "weather.observations.products.japan.enabled", "weather.observations.products.australia.enabled"}) {
        if (getCustomizationBool(feature)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The order of mItems is the product numbering: 0 is radar, 4 is SIGMET, 11 is the Cb nowcast.
// Moving an entry would tie a number to the wrong item. The pointers refer to this object's own
// members, so a plain copy of the menu would still point into the original.
ProductMenu::ProductMenu()
    : mObservations(""),
      mRadar(""),
      mSatellite(""),
      mLightning(""),
      mCbHazards(""),
      mAirportWx(""),
      mPirep(""),
      mCbNowcast(""),
      mForecasts(""),
      mCbTops(""),
      mWinds(""),
      mTurbulence(""),
      mIcing(""),
      mSigmet(""),
      mItems{&mRadar, &mSatellite, &mLightning, &mCbHazards, &mSigmet,    &mAirportWx,
             &mWinds, &mCbTops,    &mTurbulence, &mIcing,    &mPirep,     &mCbNowcast} {
}

std::string ProductMenu::className() const {
    return "ProductMenu";
}

// The menu spans the width between and around its two headers, but claims no point for itself.
bool ProductMenu::hitTest([[maybe_unused]] int x, [[maybe_unused]] int y) const {
    return false;
}

int ProductMenu::layout() {
    const int result = ZavaMenuBase::layout();
    const int w = getGroupWidth();
    const int h = getMenuHeight();
    mObservations.setPosition(mLeftMargin, 0);
    mObservations.setSize(w, h);
    // Counted from the right edge: with a width of 1000, a right margin of 20 and a group of 200,
    // the header starts at 780.
    mForecasts.setPosition(width() - mRightMargin - w, 0);
    mForecasts.setSize(w, h);
    return result;
}

void ProductMenu::setMargins(int left, int right) {
    mLeftMargin = left;
    mRightMargin = right;
    markLayoutDirty();
}

int ProductMenu::getMenuHeight() {
    return mmToPx(MENU_HEIGHT_MM);
}

int ProductMenu::getGroupWidth() {
    return mmToPx(GROUP_WIDTH_MM);
}

// Clears the old links and children first, so building a second time does not pile them up. Each
// group is linked to the other, which takes one call per direction.
void ProductMenu::buildGroup(Group& group, Group& linked, const std::string& caption) {
    group.clearLinkedGroups();
    group.addLinkedGroup(&linked);
    group.removeAllChildren();
    group.setText(caption);
    group.setTextAlignment(0);
    group.setOpensDownward(false);
    group.setItemHeight(itemHeight());
    addGroup(&group);
}

void ProductMenu::addProduct(Group& group, int product) {
    // The product number is captured by value, because the action outlives this call.
    std::function<void(bool)> action = [product](bool on) { tellDelegate(product, on); };
    if (product == RADAR) {
        action = [this](bool on) { onRadarChecked(on); };
    }
    addCheckItem(item(product), group, WxProductCatalogue::getGroupDisplayName(product), std::move(action));
}

void ProductMenu::buildItems() {
    buildGroup(mForecasts, mObservations, "Forecasts");
    mForecasts.setListPlacement(LIST_AT_RIGHT_EDGE);
    mForecasts.setOnToggle([] { UsageEventTracker::getInstance().trackEvent(FCST_BUTTON); });
    // The list order is the order in which the items are added: Cb tops, winds, turbulence, icing,
    // SIGMET. Numbers 3 and 11 are added to neither group, yet their items still hold marks that
    // can be set and read.
    for (const int product : {7, 6, 8, 9, 4}) {
        addProduct(mForecasts, product);
    }
    buildGroup(mObservations, mForecasts, "Observations");
    mObservations.setOnToggle([] { UsageEventTracker::getInstance().trackEvent(OBS_BUTTON); });
    for (const int product : {0, 1, 2, 5, 10}) {
        addProduct(mObservations, product);
    }
}

// Unchecking radar also switches the Cb hazards off. The delegate is told directly, so the mark is
// then cleared without running its item's action.
void ProductMenu::onRadarChecked(bool on) {
    // Radar and the Cb hazards are never on together through this menu.
    tellDelegate(RADAR, on);
    tellDelegate(CB_HAZARDS, false);
    mCbHazards.setChecked(false, false);
}

void ProductMenu::refreshCheckMarks() {
    const zuz::IZavaConfigManager* state = getAppConfigManager();
    // Radar first: its action switches the Cb hazards off before their own mark is read.
    for (const int product : {0, 3, 1, 2, 5, 10, 11, 7, 6, 8, 9, 4}) {
        // A missing entry or a missing configuration manager counts as not visible. Each flag is
        // read just before its mark is set; reading them all ahead of the loop would miss what the
        // radar action has changed.
        bool visible = false;
        if (state != nullptr) {
            state->getBool(WxProductCatalogue::getGroupKey(product) + "_Visible", visible, "Display");
        }
        item(product).setChecked(visible, true);
    }
}

void ProductMenu::refreshEnabled() {
    markLayoutDirty();
    enableWithFeature(RADAR, anyRadarFeature());
    enableWithFeature(1, getCustomizationBool("weather.observations.products.sat.enabled"));
    enableWithFeature(2, getCustomizationBool("weather.observations.products.lightning.enabled"));
    enableWithFeature(10, getCustomizationBool("weather.observations.products.pireps.enabled"));
    enableWithFeature(11, getCustomizationBool("weather.observations.products.cb_nowcast.enabled"));
    enableWithFeature(CB_HAZARDS, getCustomizationBool("weather.observations.products.conrad.enabled"));
    enableWithFeature(6, getCustomizationBool("weather.forecasts.products.winds.enabled"));
}

// Disabling clears the mark without running the action. Enabling does not bring the mark back;
// that takes refreshCheckMarks or a setter.
void ProductMenu::enableWithFeature(int product, bool enabled) {
    Item& entry = item(product);
    entry.setEnabled(enabled);
    if (!enabled) {
        entry.setChecked(false, false);
    }
}

Menu::Item& ProductMenu::item(int product) {
    // The bounds check of at() also covers negative numbers: -1 becomes a huge index and throws.
    return *mItems.at(static_cast<std::size_t>(product));
}

const Menu::Item& ProductMenu::item(int product) const {
    return *mItems.at(static_cast<std::size_t>(product));
}

// The setters throw on a number out of range, whereas isItemChecked and isItemEnabled answer false
// for it.
void ProductMenu::setItemChecked(int product, const std::function<void(Item&)>& action) {
    if (product < 0 || product >= PRODUCT_COUNT) {
        throw LoggedException("ProductMenu::setItemChecked: bad item enum.", DRAW);
    }
    action(item(product));
}

void ProductMenu::setProductChecked(int product, bool on) {
    setItemChecked(product, [on](Item& entry) { entry.setChecked(on, true); });
}

void ProductMenu::setProductCheckedSilently(int product, bool on) {
    setItemChecked(product, [on](Item& entry) { entry.setChecked(on, false); });
}

bool ProductMenu::isItemChecked(int product) const {
    // The range tests must stand first, as item() would throw for a bad number.
    return product >= 0 && product < PRODUCT_COUNT && item(product).isChecked();
}

bool ProductMenu::isItemEnabled(int product) const {
    return product >= 0 && product < PRODUCT_COUNT && item(product).isEnabled();
}

}  // namespace Gui
