/*
 * Runs one random or scripted action per step. Actions are registered with weights, and step()
 * runs the stored step if there is one, otherwise it draws a number and walks the weights to
 * choose. A scripted step uses up no draw, so it does not shift the random sequence.
 */
#include "Zava/Graphics/GUI/Components/FrenzyExerciser.h"

#include <memory>
#include <random>
#include <stdexcept>

namespace Gui {

FrenzyExerciser::FrenzyExerciser() : mRandom(makeDefaultSource()) {}

FrenzyExerciser::RandomSource FrenzyExerciser::makeDefaultSource() {
    // std::function must be copyable, so the engine is shared: copies of the source continue one
    // sequence and do not repeat it.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return static_cast<std::uint32_t>((*engine)()); };
}

void FrenzyExerciser::addAction(std::function<void()> action, int weight) {
    if (weight < 1) {
        throw std::invalid_argument("a random-input action needs a positive weight");
    }
    mActions.emplace_back(std::move(action), weight);
    mWeightTotal += weight;
}

void FrenzyExerciser::setNextStep(std::function<void()> step) {
    mNextStep = std::move(step);
}

void FrenzyExerciser::step() {
    ++mSteps;
    if (mNextStep) {
        // Moved out first: the step may store its successor.
        std::function<void()> stored = std::move(mNextStep);
        // A moved-from std::function has no specified content, so it is emptied explicitly or the
        // step could run again.
        mNextStep = nullptr;
        stored();
        return;
    }
    const std::uint32_t r = draw();
    if (mActions.empty() || mWeightTotal <= 0) {
        return;
    }
    // With weights 3 and 1, a draw of 7 gives pick 3: the sum 3 is below 4, the sum 4 reaches it,
    // and the second action runs.
    const auto pick = static_cast<int>(r % static_cast<std::uint32_t>(mWeightTotal));
    int sum = 0;
    for (const auto& [action, weight] : mActions) {
        sum += weight;
        if (sum >= pick + 1) {
            if (action) {
                action();
            }
            return;
        }
    }
}

void FrenzyExerciser::setRandomSource(RandomSource source) {
    mRandom = source ? std::move(source) : makeDefaultSource();
}

std::uint32_t FrenzyExerciser::draw() {
    return mRandom();
}

int FrenzyExerciser::drawBelow(int bound) {
    const std::uint32_t r = draw();
    return bound > 0 ? static_cast<int>(r % static_cast<std::uint32_t>(bound)) : 0;
}

}  // namespace Gui
