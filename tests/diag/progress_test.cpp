#include "diag/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diag/debug_log.h"

namespace {

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgress();
        setProgressSink([this](std::uint32_t p) { shown.push_back(p); });
    }
    void TearDown() override {
        setProgressSink(nullptr);
        resetProgress();
        setDebugEnabled(false);
    }
    std::vector<std::uint32_t> shown;
};

using Shown = std::vector<std::uint32_t>;

TEST_F(ProgressTest, WorkedExampleWithNestedLevel) {
    setProgress(0, 4);
    setProgress(2, 4);
    setProgress(0, 5);
    for (std::uint32_t i = 1; i <= 5; ++i) {
        setProgress(i, 5);
    }
    EXPECT_EQ(progressDepth(), 1u);
    setProgress(4, 4);
    EXPECT_EQ(shown, (Shown{0, 50, 50, 55, 60, 65, 70, 75, 100}));
    EXPECT_EQ(progressDepth(), 0u);
    EXPECT_EQ(progressTotal(), 0.0f);
}

TEST_F(ProgressTest, SixStepsInSinglePrecision) {
    setProgress(0, 6);
    setProgress(1, 6);
    EXPECT_EQ(shown.back(), 16u) << "whole percents, truncated";
    for (std::uint32_t i = 2; i <= 6; ++i) {
        setProgress(i, 6);
    }
    // The steps sum to 99.99999 in single precision; the gauge still ends full.
    EXPECT_EQ(shown.back(), 100u);

    shown.clear();
    setProgress(0, 6);
    setProgress(6, 6);
    EXPECT_EQ(shown, (Shown{0, 100}));
    EXPECT_EQ(progressDepth(), 0u);
    EXPECT_EQ(progressTotal(), 0.0f);
}

// Finished runs whose single-precision sums fall just short of 100 (or pass it): the gauge
// ends at 100 and the next run's start is the only jump back.
TEST_F(ProgressTest, AFinishedRunEndsAtOneHundred) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> innerSteps;  // nested levels, one per outer step filled
        std::uint32_t outer;
    };
    for (const Case& c : {
             Case{"thirteen steps one by one", {}, 13},
             Case{"a page load: transfer, 5 views, pictures", {1000, 5, 7}, 6},
             Case{"twenty views", {20}, 6},
             Case{"eleven steps", {}, 11},
         }) {
        SCOPED_TRACE(c.name);
        resetProgress();
        shown.clear();
        setDebugEnabled(true);
        testing::internal::CaptureStdout();
        setProgress(0, c.outer);
        std::uint32_t state = 0;
        for (std::uint32_t inner : c.innerSteps) {
            setProgress(0, inner);
            for (std::uint32_t k = 1; k <= inner; ++k) {
                setProgress(k, inner);
            }
            ++state;
        }
        while (state < c.outer) {
            setProgress(++state, c.outer);
        }
        const std::string out = testing::internal::GetCapturedStdout();
        setDebugEnabled(false);
        EXPECT_EQ(shown.back(), 100u);
        EXPECT_EQ(progressDepth(), 0u);
        EXPECT_EQ(out.find("Progress jumped back"), std::string::npos);
        for (std::size_t i = 1; i < shown.size(); ++i) {
            EXPECT_LE(shown[i - 1], shown[i]) << "the gauge only moves on";
        }
    }
}

TEST_F(ProgressTest, ZeroZeroOpensOnlyInsideALevel) {
    setProgress(0, 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(progressDepth(), 0u);

    setProgress(0, 6);
    setProgress(0, 0);
    EXPECT_EQ(progressDepth(), 2u);
    // The nested level has six steps worth one outer step.
    for (std::uint32_t i = 1; i <= 6; ++i) {
        setProgress(i, 0);
    }
    EXPECT_EQ(progressDepth(), 1u);
    EXPECT_EQ(shown.back(), 16u);
}

TEST_F(ProgressTest, StateBeyondMaxDoesNotClose) {
    setProgress(0, 6);
    setProgress(7, 6);
    EXPECT_EQ(progressDepth(), 1u);
    EXPECT_EQ(shown.back(), 116u);
}

TEST_F(ProgressTest, ExplicitMaxDiffersFromLevel) {
    setProgress(0, 4);
    setProgress(2, 8);  // measured with the level's step, closes nothing
    EXPECT_EQ(shown.back(), 50u);
    EXPECT_EQ(progressDepth(), 1u);
    setProgress(3, 3);  // completion test uses the max of the report
    EXPECT_EQ(progressDepth(), 0u);
}

TEST_F(ProgressTest, JumpingBackIsLogged) {
    setDebugEnabled(true);
    setProgress(0, 4);
    setProgress(3, 4);
    testing::internal::CaptureStdout();
    setProgress(1, 4);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown.back(), 25u);
    EXPECT_NE(out.find("setProgress: Progress jumped back (25)\n"), std::string::npos) << out;
}

TEST_F(ProgressTest, NextRunAfterCompletionJumpsBackToZero) {
    setProgress(0, 2);
    setProgress(2, 2);
    EXPECT_EQ(shown.back(), 100u);
    setDebugEnabled(true);
    testing::internal::CaptureStdout();
    setProgress(0, 3);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown.back(), 0u);
    EXPECT_NE(out.find("setProgress: Progress jumped back (0)\n"), std::string::npos);
}

TEST_F(ProgressTest, StepsWithoutOpenLevelAreIgnored) {
    setProgress(5, 10);
    setProgress(3, 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(progressDepth(), 0u);
    EXPECT_EQ(progressTotal(), 0.0f);
}

TEST_F(ProgressTest, HugeReportsSaturate) {
    setProgress(0, 1);
    setProgress(UINT32_MAX - 1, 1);
    EXPECT_EQ(shown.back(), UINT32_MAX);
}

TEST_F(ProgressTest, LogsStepsAtLevelTwo) {
    setDebugEnabled(true);
    testing::internal::CaptureStdout();
    setProgress(0, 6);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "setProgress: Max (6)\nsetProgress: state (0)\n"
              "setProgress: Progress changed by (0)\nsetProgress: Stepsize (16)\n"
              "setProgress: Setting progress (0)\n");
}

}  // namespace
