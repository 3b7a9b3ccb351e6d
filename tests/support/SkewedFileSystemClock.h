// The file system's clock as a test sets it: every time a save reads off a
// file (a hold file's, and the one it reads the clock by) is this many
// seconds off this machine's, as on a network home whose server keeps its
// own time; in place for as long as this lives, over the save's other
// calls as they were.
//
//   {
//     const SkewedFileSystemClock skew(-20);  // the server 20 s behind
//     EXPECT_EQ(SaveLock(path).Result(), noErr);
//   }
#pragma once

#include <sys/stat.h>

#include "platform/SafeSave.h"

class SkewedFileSystemClock {
 public:
  explicit SkewedFileSystemClock(int seconds) {
    Seconds() = seconds;
    before_ = SetSafeSaveCalls(nullptr);
    SafeSaveCalls skewed = before_;
    skewed.fstat = Skewed;
    SetSafeSaveCalls(&skewed);
  }
  ~SkewedFileSystemClock() {
    SetSafeSaveCalls(&before_);
    Seconds() = 0;
  }
  SkewedFileSystemClock(const SkewedFileSystemClock&) = delete;
  SkewedFileSystemClock& operator=(const SkewedFileSystemClock&) = delete;

 private:
  // A plain function has no state of its own: the skew waits here.
  static int& Seconds() {
    static int seconds = 0;
    return seconds;
  }
  static int Skewed(int fd, struct stat* st) {
    const int answer = fstat(fd, st);
    if (answer == 0) st->st_mtim.tv_sec += Seconds();
    return answer;
  }

  SafeSaveCalls before_{};
};
