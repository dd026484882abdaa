/*
 * Wraps the application's frame update to drive a repeatable random-input run. Update forwards to
 * the application first, then asks for the window manager; once there is one, it seeds the random
 * sources and switches the exerciser on. Later updates count steps until the requested number is
 * reached. The returned time is the application's own throughout.
 */
#include "platform/linux/FrenzySoak.h"

#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "platform/linux/EnvironmentNumber.h"

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace kivplatform {

namespace {

using zuz::modules::CORE;

}  // namespace

std::optional<FrenzySoakRequest> FrenzySoakRequest::fromEnvironment(
    const std::function<const char*(const char*)>& lookup) {
    // The seed alone decides whether a soak runs, and 0 is a valid one; a step count without it
    // has no effect.
    const std::optional<std::uint64_t> seed = environmentNumber(lookup("KIV_FRENZY_SEED"));
    if (!seed) {
        return std::nullopt;
    }
    FrenzySoakRequest request;
    // Keeps the low 32 bits: 4294967297 becomes seed 1.
    request.seed = static_cast<std::uint32_t>(*seed);
    if (const std::optional<std::uint64_t> steps = environmentNumber(lookup("KIV_FRENZY_STEPS"))) {
        request.steps = *steps;
    }
    return request;
}

FrenzySoak::FrenzySoak(IMainLoopApp& app, FrenzySoakRequest request, ManagerLookup manager)
    : mApp(app), mRequest(request), mManager(std::move(manager)) {}

double FrenzySoak::Update() {
    const double due = mApp.Update();
    if (mEnded) {
        return due;
    }
    Gui::WindowManager* manager = mManager ? mManager() : nullptr;
    if (manager == nullptr) {
        return due;
    }
    if (!mStarted) {
        mStarted = true;
        mFirstStep = manager->getFrenzyStepCount();
        std::srand(mRequest.seed);
        // Copies of this callable share one generator, so they continue a single sequence instead
        // of each repeating it.
        manager->setFrenzyRandomSource(
            [generator = std::make_shared<std::mt19937>(mRequest.seed)] { return static_cast<std::uint32_t>((*generator)()); });
        manager->setFrenzyMode(true);
        ZUZ_LOG(zuz::LOG_INFO, CORE,
                "Frenzy soak: seed " << mRequest.seed << ", " << mRequest.steps << " steps");
        return due;
    }
    // Steps made before the soak are left out: 50 at the start and 20050 now make 20000.
    const std::uint64_t steps = manager->getFrenzyStepCount() - mFirstStep;
    if (steps >= mRequest.steps) {
        mEnded = true;
        manager->setFrenzyMode(false);
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Frenzy soak: ended after " << steps << " steps");
    }
    return due;
}

}  // namespace kivplatform
