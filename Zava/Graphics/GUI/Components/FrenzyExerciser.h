#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Gui {

/// The bookkeeping of the window manager's random-input stress mode: weighted
/// actions in registration order, one optional scripted step that takes
/// precedence over them, the touch flag of the pointer events it makes, and the
/// random source every choice draws from (replaceable, so tests script it).
/// GUI thread only.
class FrenzyExerciser {
public:
    /// Values of the whole unsigned 32-bit range, as a uniform generator gives.
    using RandomSource = std::function<std::uint32_t()>;

    /// Draws from a std::mt19937 seeded from std::random_device.
    FrenzyExerciser();

    void setOn(bool on) { mOn = on; }
    bool isOn() const { return mOn; }
    bool isTouch() const { return mTouch; }
    void toggleTouch() { mTouch = !mTouch; }

    /// A weight below 1 is refused (std::invalid_argument): a zero total would leave no action to pick.
    void addAction(std::function<void()> action, int weight);
    /// Replaces any stored step.
    void setNextStep(std::function<void()> step);
    /// The stored step when there is one, else one action picked by weight.
    void step();
    /// Steps taken since construction, scripted ones included.
    std::uint64_t stepCount() const { return mSteps; }

    /// An empty source restores the default generator.
    void setRandomSource(RandomSource source);
    std::uint32_t draw();
    /// A draw reduced to 0..bound-1; 0 when bound is not positive.
    int drawBelow(int bound);

    int weightTotal() const { return mWeightTotal; }
    std::size_t actionCount() const { return mActions.size(); }

private:
    static RandomSource makeDefaultSource();

    bool mOn = false;
    bool mTouch = false;
    std::vector<std::pair<std::function<void()>, int>> mActions;
    int mWeightTotal = 0;
    std::function<void()> mNextStep;
    RandomSource mRandom;
    std::uint64_t mSteps = 0;
};

}  // namespace Gui
