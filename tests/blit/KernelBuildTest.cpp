// Which build of the kernels runs: the wide one where this program has it
// and the processor runs it, the baseline one where a test forces it. The
// whole blit suite runs a second time with the baseline forced (the
// test_blit.BaselineKernels run sets HALVANE_TEST_BLIT_KERNELS=baseline), so
// the tests cover both builds the program ships.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "blit/KernelBuild.h"

namespace {

bool BaselineRun() {
  const char* value = std::getenv("HALVANE_TEST_BLIT_KERNELS");
  return value && std::string(value) == "baseline";
}

// Forces the baseline for the whole run, before the first test.
class BaselineRunEnvironment : public testing::Environment {
 public:
  void SetUp() override { forceBaselineKernels = BaselineRun(); }
};

testing::Environment* const baselineRunEnvironment = testing::AddGlobalTestEnvironment(new BaselineRunEnvironment);

// Whether the processor runs the wide build, asked feature by feature.
bool ProcessorHasAvx2() {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("bmi2");
#else
  return false;
#endif
}

constexpr bool kBuiltWide =
#if defined(HALVANE_BLIT_HAS_WIDE)
    true;
#else
    false;
#endif

KernelBuild ProcessorsOwnBuild() {
  return kBuiltWide && ProcessorHasAvx2() ? KernelBuild::Wide : KernelBuild::Baseline;
}

TEST(KernelBuild, TheBaselineRunRunsTheBaselineAndEveryOtherRunTheProcessorsOwnBuild) {
  EXPECT_EQ(RunningKernelBuild(), BaselineRun() ? KernelBuild::Baseline : ProcessorsOwnBuild());
}

TEST(KernelBuild, ForcingTheBaselineRunsItAndLettingGoRunsTheProcessorsOwnBuildAgain) {
  const bool before = forceBaselineKernels;
  forceBaselineKernels = true;
  EXPECT_EQ(RunningKernelBuild(), KernelBuild::Baseline);
  forceBaselineKernels = false;
  EXPECT_EQ(RunningKernelBuild(), ProcessorsOwnBuild());
  forceBaselineKernels = before;
}

}  // namespace
