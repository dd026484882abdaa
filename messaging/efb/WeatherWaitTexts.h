#pragma once

// The "WxDownload error" texts that tell a weather request waits for the broker to take it, named by what the
// broker did with it, so that the crew and the dispatcher read the same words as the other requests' notices.

#include <string>

namespace zuz::com {

/// The text for a weather request the broker did not take for that cause (RequestFailure.h); it is asked again.
std::string refusedWeatherText(const std::string& cause);

/// Whether a "WxDownload error" text tells such a wait: the request is still asked, nothing has failed yet.
bool isRefusedWeatherText(const std::string& text);

}  // namespace zuz::com
