/*
 * Decides, call by call, whether kernels run the wide build.
 */
#include "blit/KernelBuild.h"

bool WideKernelsAvailable() {
#if defined(HALVANE_BLIT_HAS_WIDE)
  // The processor check runs only on the first call, and its result is cached.
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("x86-64-v3") != 0;
  }();
  return available;
#else
  return false;
#endif
}

bool KernelsRunWide() { return !forceBaselineKernels && WideKernelsAvailable(); }

KernelBuild RunningKernelBuild() {
  // Asks the chosen build itself, so the answer comes from the code that runs.
  return KernelChoice<KernelBuild (*)()>::Call<&blit_baseline::ThisKernelBuild, &BLIT_WIDE_BUILD::ThisKernelBuild>();
}
