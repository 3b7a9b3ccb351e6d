// GL services a test puts in place of those in use, for the time of a
// scope: given back at its end, even when a failed assertion leaves the
// test early, so that the next test starts from the platform's own.
#pragma once

#include "platform/GLWindow.h"

class GLServicesInUse {
 public:
  explicit GLServicesInUse(const GLServices& services) : services_(services), before_(SetGLServices(&services_)) {}
  ~GLServicesInUse() { SetGLServices(before_); }
  GLServicesInUse(const GLServicesInUse&) = delete;
  GLServicesInUse& operator=(const GLServicesInUse&) = delete;
  // Those in use before, which a replacement may call on.
  const GLServices* Before() const { return before_; }

 private:
  GLServices services_;
  const GLServices* before_;
};
