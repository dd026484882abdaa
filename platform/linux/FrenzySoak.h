#pragma once

#include "platform/linux/IMainLoopApp.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace Gui {
class WindowManager;
}

namespace kivplatform {

/// What the soak test asks for: KIV_FRENZY_SEED=<seed of the exerciser's
/// random numbers>, KIV_FRENZY_STEPS=<steps before it stops>.
struct FrenzySoakRequest {
    static constexpr std::uint64_t DEFAULT_STEPS = 20000;

    std::uint32_t seed = 0;
    std::uint64_t steps = DEFAULT_STEPS;

    /// None without a KIV_FRENZY_SEED that is a number; the variables are read through the lookup.
    static std::optional<FrenzySoakRequest> fromEnvironment(const std::function<const char*(const char*)>& lookup);
};

/// Runs the window manager's random-input exerciser over the whole program
/// from the first frame update that finds the window tree, with the request's
/// seed for both its own draws and the C library's rand that the application's
/// actions use; switches it off after the requested number of steps. Logs the
/// seed, so that a failing run can be replayed, and the end.
class FrenzySoak final : public IMainLoopApp {
public:
    using ManagerLookup = std::function<Gui::WindowManager*()>;

    FrenzySoak(IMainLoopApp& app, FrenzySoakRequest request, ManagerLookup manager);

    double Update() override;
    void Draw() override { mApp.Draw(); }
    void stop() override { mApp.stop(); }

    bool isStarted() const { return mStarted; }
    bool isEnded() const { return mEnded; }

private:
    IMainLoopApp& mApp;
    FrenzySoakRequest mRequest;
    ManagerLookup mManager;
    bool mStarted = false;
    bool mEnded = false;
    std::uint64_t mFirstStep = 0;
};

}  // namespace kivplatform
