#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/PlatformFiles.h"
#include "platform/posix/ChildSetup.h"
#include "platform/posix/FileLock.h"

namespace {

const char kLockName[] = "Halvane.lock";
const char kPipeName[] = "Halvane.front";

int lockFd = -1;
int pipeFd = -1;

// Every open here is non-blocking and follows no link: what stands at these
// places may be anything (a named pipe no one writes, a link to another
// program's pipe), and the program must never wait on it.
const int kOpenFlags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// The descriptor when it names a file of the given type; else it is closed
// and -1 answered.
int KeepIf(int fd, mode_t type) {
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || (st.st_mode & S_IFMT) != type)) {
    close(fd);
    return -1;
  }
  return fd;
}

// The pipe is opened for reading and writing so that it never reads as
// ended while no one writes.
int OpenRequestPipe(const std::string& folder) {
  const std::string path = JoinPath(folder, kPipeName);
  if (mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) return -1;
  return KeepIf(open(path.c_str(), O_RDWR | kOpenFlags), S_IFIFO);
}

}  // namespace

InstanceClaim ClaimInstanceFolder(const std::string& folder) {
  ReleaseInstanceClaim();
  const std::string path = JoinPath(folder, kLockName);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0600);
  // A lock file made while the folder could be written still locks once it
  // cannot: a read-only descriptor takes the lock as well.
  if (fd < 0) fd = open(path.c_str(), O_RDONLY | kOpenFlags);
  // Only a regular file is a lock: anything else there leaves the folder
  // without one.
  fd = KeepIf(fd, S_IFREG);
  if (fd < 0) return InstanceClaim::kUnavailable;
  if (LockFile(fd, LOCK_EX | LOCK_NB) != 0) {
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
  int fd = KeepIf(open(path.c_str(), O_WRONLY | kOpenFlags), S_IFIFO);
  if (fd < 0) return false;
  const char request = 'f';
  // A full pipe holds requests enough.
  const bool asked = write(fd, &request, 1) == 1 || errno == EAGAIN;
  close(fd);
  return asked;
}

bool InstanceFrontRequested() {
  if (pipeFd < 0) return false;
  // One read, of a bounded size: a writer that never pauses cannot hold the
  // caller, and what it leaves is seen at the next call.
  char bytes[kFrontRequestBytesPerCall];
  ssize_t n;
  while ((n = read(pipeFd, bytes, sizeof bytes)) < 0 && errno == EINTR) {
  }
  return n > 0;
}

void ReleaseInstanceClaim() {
  if (pipeFd >= 0) close(pipeFd);
  if (lockFd >= 0) close(lockFd);
  pipeFd = lockFd = -1;
}

// The descriptors are the child's copies: closing them leaves the parent's
// lock in place (a lock taken with flock goes only with its last descriptor).
void CloseInstanceClaimInChild() {
  if (pipeFd >= 0) close(pipeFd);
  if (lockFd >= 0) close(lockFd);
  pipeFd = lockFd = -1;
}
