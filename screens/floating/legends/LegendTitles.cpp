/*
 * Builds legend titles from the catalogue's group names, so that legends of the same group differ
 * only by suffix.
 */
#include "screens/floating/legends/LegendTitles.h"

#include "weather/records/WxProductCatalogue.h"

namespace Gui {

std::string legendTitle(int groupId, const std::string& suffix) {
    return WxProductCatalogue::getGroupDisplayName(groupId) + suffix;
}

}  // namespace Gui
