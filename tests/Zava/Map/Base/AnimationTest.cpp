/*
 * Checks animations that are driven by step(seconds): a single timed one, a queue that runs its
 * members in turn, and a composite that runs them together. A step turns elapsed time into a
 * progress, passes it to apply(), and returns whether there is more to do; the step that ends an
 * animation also runs its finished callback. Queue and composite own their members and delete them
 * when they end, so the recording classes write into variables of the test that outlive them.
 * Several tests change a container from inside its own step.
 */
#include "Zava/Map/Base/AdvanceProgress.h"
#include "Zava/Map/Base/AnimationComposite.h"
#include "Zava/Map/Base/AnimationDuration.h"
#include "Zava/Map/Base/AnimationQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

/// A timed animation that keeps every progress it is given and says when it is deleted.
class RecordingAnimation : public AnimationDuration {
public:
    // Both the log and the counter belong to the test and must outlive the animation. This lets a
    // test read them after a queue or composite has deleted the animation.
    RecordingAnimation(double duration, std::vector<double>& applied, int* deleted = nullptr)
        : mApplied(applied), mDeleted(deleted) {
        setDuration(duration);
    }
    ~RecordingAnimation() override {
        if (mDeleted != nullptr) {
            ++*mDeleted;
        }
    }

protected:
    void apply(double progress) override { mApplied.push_back(progress); }

private:
    std::vector<double>& mApplied;
    int* mDeleted;
};

TEST(AdvanceProgressTest, AddsSecondsTimesRateUpToOneThenReportsTheEnd) {
    float progress = 0.9f;
    // 0.9 + 0.1 * 2 would be 1.1 and is cut to 1. The call that reaches the end still returns
    // true; only the next one, which starts at 1, returns false.
    EXPECT_TRUE(advanceProgress(0.1, 2.0f, progress));
    EXPECT_FLOAT_EQ(progress, 1.0f);
    EXPECT_FALSE(advanceProgress(0.1, 2.0f, progress));
    EXPECT_FLOAT_EQ(progress, 1.0f);

    progress = 0.2f;
    EXPECT_TRUE(advanceProgress(0.1, 2.0f, progress));
    EXPECT_FLOAT_EQ(progress, 0.4f);
}

// Easing out maps a progress p to 1 - (1 - p)^2, so 0.25 becomes 1 - 0.5625 = 0.4375. Reversing
// comes before easing: a reversed 0.25 is first 0.75 and then 1 - 0.0625 = 0.9375. Easing first
// and flipping afterwards would give 0.5625 instead.
TEST(AnimationDurationTest, ShapesTheProgressLinearOrEasedOutForwardOrBack) {
    struct Case {
        int easing;
        bool reverse;
        std::vector<double> applied;  // after steps of 0, 0.25, 0.25, 0.5 s over 1 s
    };
    const std::vector<Case> cases = {
        {AnimationDuration::EASING_LINEAR, false, {0.0, 0.25, 0.5, 1.0}},
        {AnimationDuration::EASING_LINEAR, true, {1.0, 0.75, 0.5, 0.0}},
        {AnimationDuration::EASING_OUT, false, {0.0, 0.4375, 0.75, 1.0}},
        {AnimationDuration::EASING_OUT, true, {1.0, 0.9375, 0.75, 0.0}},
    };
    for (const Case& c : cases) {
        std::vector<double> applied;
        int finished = 0;
        RecordingAnimation animation(1.0, applied);
        animation.setEasing(c.easing);
        animation.setReverse(c.reverse);
        animation.setFinishedCallback([&finished] { ++finished; });
        const std::string what = std::to_string(c.easing) + (c.reverse ? " reversed" : "");
        // A step of no time applies the start value, 0 forward or 1 reversed, and does not end the
        // animation.
        EXPECT_TRUE(animation.step(0.0)) << what;
        EXPECT_TRUE(animation.step(0.25)) << what;
        EXPECT_TRUE(animation.step(0.25)) << what;
        EXPECT_EQ(finished, 0) << what;
        // The steps now add up to the full second. The ending step applies the end value, runs the
        // callback and returns false, all in the same call.
        EXPECT_FALSE(animation.step(0.5)) << what;
        EXPECT_FALSE(animation.isRunning()) << what;
        EXPECT_EQ(finished, 1) << what;
        ASSERT_EQ(applied.size(), c.applied.size()) << what;
        for (std::size_t i = 0; i < applied.size(); ++i) {
            EXPECT_DOUBLE_EQ(applied[i], c.applied[i]) << what << " step " << i;
        }
    }
}

TEST(AnimationDurationTest, EaseOutByQuarterSecondsEndsAtTheFourthStep) {
    std::vector<double> applied;
    RecordingAnimation animation(1.0, applied);
    animation.setEasing(AnimationDuration::EASING_OUT);
    EXPECT_TRUE(animation.step(0.25));
    EXPECT_TRUE(animation.step(0.25));
    EXPECT_TRUE(animation.step(0.25));
    EXPECT_FALSE(animation.step(0.25));
    // Quarters and their squares are exact in binary, so the vectors can be compared without a
    // tolerance.
    EXPECT_EQ(applied, (std::vector<double>{0.4375, 0.75, 0.9375, 1.0}));
}

TEST(AnimationDurationTest, WithoutLengthTheFirstStepIsTheLast) {
    // 0 / 0 would be no progress at all: a zero or negative duration ends at once, at the end value.
    struct Case {
        double duration;
        bool reverse;
        double seconds;
        double applied;
    };
    for (const Case c : {Case{0.0, false, 0.0, 1.0}, Case{0.0, false, 0.1, 1.0}, Case{-2.0, false, 0.0, 1.0},
                         Case{0.0, true, 0.0, 0.0}}) {
        std::vector<double> applied;
        int finished = 0;
        RecordingAnimation animation(c.duration, applied);
        animation.setReverse(c.reverse);
        animation.setFinishedCallback([&finished] { ++finished; });
        // A negative duration reads back as 0, so -2 behaves just like no length.
        EXPECT_EQ(animation.getDuration(), 0.0);
        EXPECT_FALSE(animation.step(c.seconds)) << c.duration;
        EXPECT_EQ(applied, std::vector<double>{c.applied}) << c.duration;
        EXPECT_EQ(finished, 1) << c.duration;
    }
}

TEST(AnimationQueueTest, RunsOneAfterAnotherAndTheNextStartsAtTheFollowingStep) {
    std::vector<double> first;
    std::vector<double> second;
    int deleted = 0;
    int finished = 0;
    AnimationQueue queue;
    queue.setFinishedCallback([&finished] { ++finished; });
    queue.add(std::make_unique<RecordingAnimation>(0.5, first, &deleted));
    queue.add(std::make_unique<RecordingAnimation>(0.5, second, &deleted));
    EXPECT_TRUE(queue.isRunning());

    // The step is longer than the animation, so its progress is cut to 1. The step still returns
    // true because the second animation is waiting.
    EXPECT_TRUE(queue.step(0.6));
    EXPECT_EQ(first, std::vector<double>{1.0});
    EXPECT_TRUE(second.empty());  // the rest of the step's time is not handed on
    // The finished animation is deleted within the step that ends it, not at the next one.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(queue.size(), 1u);

    EXPECT_FALSE(queue.step(0.6));
    EXPECT_EQ(second, std::vector<double>{1.0});
    EXPECT_EQ(deleted, 2);
    // The queue's own callback waits for the last animation; the end of the first one did not
    // trigger it.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(queue.isRunning());

    EXPECT_FALSE(queue.step(0.6));  // empty: no step, no callback
    EXPECT_EQ(finished, 1);
}

TEST(AnimationQueueTest, ClearAndDestructionDeleteWhatIsQueued) {
    std::vector<double> applied;
    int deleted = 0;
    {
        AnimationQueue queue;
        queue.add(std::make_unique<RecordingAnimation>(1.0, applied, &deleted));
        queue.add(std::make_unique<RecordingAnimation>(1.0, applied, &deleted));
        queue.clear();
        // clear() deletes both animations without stepping them, which is why only the third one
        // leaves an entry in the log.
        EXPECT_EQ(deleted, 2);
        EXPECT_FALSE(queue.step(0.1));
        queue.add(std::make_unique<RecordingAnimation>(1.0, applied, &deleted));
        EXPECT_TRUE(queue.step(0.1));  // refilled after it finished
    }
    // The third animation was still running when the queue went out of scope, so the destructor
    // had to delete it.
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(applied.size(), 1u);
}

TEST(AnimationQueueTest, AFinishedCallbackMayClearAndRefillTheQueueThatRunsIt) {
    std::vector<double> applied;
    int deleted = 0;
    AnimationQueue queue;
    auto first = std::make_unique<RecordingAnimation>(0.1, applied, &deleted);
    // The callback runs inside queue.step(), while the queue is still dealing with the animation
    // that has just ended. After it returns, the queue must not take the new front for the
    // finished one and remove it.
    first->setFinishedCallback([&] {
        queue.clear();
        queue.add(std::make_unique<RecordingAnimation>(1.0, applied, &deleted));
    });
    queue.add(std::move(first));
    queue.add(std::make_unique<RecordingAnimation>(1.0, applied, &deleted));
    // True although both original animations are gone, because the callback has put a new one in.
    EXPECT_TRUE(queue.step(0.2));
    EXPECT_EQ(deleted, 2);  // the finished one and the one cleared away
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_TRUE(queue.step(0.5));
    // The 1.0 is the end of the first animation and the 0.5 is half of the new one's second. The
    // refilled animation got nothing from the step that added it.
    EXPECT_EQ(applied, (std::vector<double>{1.0, 0.5}));
}

/// A timed animation that runs a test's action each time it applies a progress.
class ActingAnimation : public AnimationDuration {
public:
    ActingAnimation(double duration, std::function<void()> action, int& deleted)
        : mAction(std::move(action)), mDeleted(deleted) {
        setDuration(duration);
    }
    ~ActingAnimation() override { ++mDeleted; }

protected:
    // The action runs in the middle of the animation's step. If it led to the deletion of this
    // object, mAction would be destroyed while it is being called.
    void apply(double) override { mAction(); }

private:
    std::function<void()> mAction;
    int& mDeleted;
};

TEST(AnimationQueueTest, AnAnimationClearingItsQueueWhileRunningIsDeletedAfterItsStep) {
    int deleted = 0;
    AnimationQueue queue;
    // Starts at -1, a count that cannot occur, so the 0 expected below also proves that the action
    // ran.
    int deletedDuringStep = -1;
    queue.add(std::make_unique<ActingAnimation>(
        1.0,
        [&] {
            queue.clear();
            deletedDuringStep = deleted;
        },
        deleted));
    // A quarter of the one second does not end the animation. The step returns false because the
    // queue is empty afterwards.
    EXPECT_FALSE(queue.step(0.25));
    EXPECT_EQ(deletedDuringStep, 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(queue.isRunning());
}

TEST(AnimationCompositeTest, RunsSideBySideAndEndsWithTheLongest) {
    std::vector<double> shorter;
    std::vector<double> longer;
    int deleted = 0;
    int finished = 0;
    AnimationComposite composite;
    composite.setFinishedCallback([&finished] { ++finished; });
    // An empty composite has nothing to run: the step returns false and does not count as
    // finishing, as the check for 0 callbacks below shows.
    EXPECT_FALSE(composite.step(0.1));
    composite.add(std::make_unique<RecordingAnimation>(0.25, shorter, &deleted));
    composite.add(std::make_unique<RecordingAnimation>(0.5, longer, &deleted));

    EXPECT_TRUE(composite.step(0.3));
    EXPECT_EQ(composite.size(), 1u);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(shorter, std::vector<double>{1.0});
    ASSERT_EQ(longer.size(), 1u);
    // Both members get the full 0.3 s: the shorter one is cut to 1, while the longer one reaches
    // 0.3 / 0.5 = 0.6.
    EXPECT_DOUBLE_EQ(longer[0], 0.6);
    EXPECT_EQ(finished, 0);

    EXPECT_FALSE(composite.step(0.3));
    EXPECT_EQ(composite.size(), 0u);
    EXPECT_EQ(longer.back(), 1.0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(deleted, 2);
}

TEST(AnimationCompositeTest, AnAnimationAddedByACallbackStartsAtTheNextStep) {
    std::vector<double> applied;
    std::vector<double> added;
    AnimationComposite composite;
    auto first = std::make_unique<RecordingAnimation>(0.1, applied);
    // The callback adds to the composite while it is going through its members, so the step has to
    // cope with a list that grows under it.
    first->setFinishedCallback([&] { composite.add(std::make_unique<RecordingAnimation>(1.0, added)); });
    composite.add(std::move(first));
    // The only original member ends here, yet the step returns true because the added one still
    // has to run.
    EXPECT_TRUE(composite.step(0.2));
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(composite.step(0.5));
    EXPECT_EQ(added, std::vector<double>{0.5});
}

}  // namespace
