// The flock of the save lock and the instance lock fails with one error for
// as long as this lives, as on a file system without flock (a network home
// with no lock service) or with the lock held elsewhere; the flock that was
// in place is back after.
//
//   {
//     const FailingFlock fails(ENOLCK);
//     EXPECT_EQ(SaveLock(path).Result(), noErr);
//   }
#pragma once

#include <cerrno>

#include "platform/PlatformFiles.h"

class FailingFlock {
 public:
  explicit FailingFlock(int error) {
    Error() = error;
    before_ = SetFileLockCall(Fail);
  }
  ~FailingFlock() { SetFileLockCall(before_); }
  FailingFlock(const FailingFlock&) = delete;
  FailingFlock& operator=(const FailingFlock&) = delete;

 private:
  // A plain function has no state of its own: the error waits here.
  static int& Error() {
    static int error = 0;
    return error;
  }
  static int Fail(int, int) {
    errno = Error();
    return -1;
  }

  FileLockCall before_ = nullptr;
};
