// Which build this is, for RunningKernelBuild.
#include "blit/KernelBuild.h"

namespace BLIT_ISA {

KernelBuild ThisKernelBuild() {
#if defined(HALVANE_BLIT_WIDE)
  return KernelBuild::Wide;
#else
  return KernelBuild::Baseline;
#endif
}

}  // namespace BLIT_ISA
