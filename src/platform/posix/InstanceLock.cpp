#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/PlatformFiles.h"

namespace {

const char kLockName[] = "Halvane.lock";
const char kPipeName[] = "Halvane.front";

int lockFd = -1;
int pipeFd = -1;

// The pipe is opened for reading and writing so that it never reads as
// ended while no one writes, and never blocks.
int OpenRequestPipe(const std::string& folder) {
  const std::string path = JoinPath(folder, kPipeName);
  if (mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) return -1;
  int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

InstanceClaim ClaimInstanceFolder(const std::string& folder) {
  ReleaseInstanceClaim();
  const std::string path = JoinPath(folder, kLockName);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  // A lock file made while the folder could be written still locks once it
  // cannot: a read-only descriptor takes the lock as well.
  if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return InstanceClaim::kUnavailable;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? InstanceClaim::kAnotherRuns : InstanceClaim::kUnavailable;
  }
  lockFd = fd;
  pipeFd = OpenRequestPipe(folder);
  return InstanceClaim::kFirst;
}

bool AskRunningInstanceToFront(const std::string& folder) {
  const std::string path = JoinPath(folder, kPipeName);
  // Opening a pipe for writing without blocking fails while no one reads it;
  // anything but a pipe in its place is left as it is.
  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool asked = false;
  if (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
    const char request = 'f';
    // A full pipe holds requests enough.
    asked = write(fd, &request, 1) == 1 || errno == EAGAIN;
  }
  close(fd);
  return asked;
}

bool InstanceFrontRequested() {
  if (pipeFd < 0) return false;
  bool asked = false;
  char bytes[64];
  ssize_t n;
  while ((n = read(pipeFd, bytes, sizeof bytes)) > 0) asked = true;
  return asked;
}

void ReleaseInstanceClaim() {
  if (pipeFd >= 0) close(pipeFd);
  if (lockFd >= 0) close(lockFd);
  pipeFd = lockFd = -1;
}
