#pragma once

struct WxDownloadValues;

namespace Gui {

/// The value set in force of the application's weather download settings;
/// none, logged, while the application has no settings object.
WxDownloadValues* currentDownloadSettings(const char* caller);

}  // namespace Gui
