// A stand-in for another copy of the program making a folder at the same
// moment, for the e2e tests of a first start: preloaded into the program
// (LD_PRELOAD), it makes the folder HALVANE_MKDIR_RACE names (its whole path,
// as the program spells it) just before the program's own mkdir of it, once,
// so that the program's mkdir fails with EEXIST as when two copies start
// together on a new home. The program's folders are all made through mkdir
// (its own calls and the standard library's create_directories); glibc's
// mkdir calls no other exported name of it that a preload would see.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int mkdir(const char* path, mode_t mode) {
  using Real = int (*)(const char*, mode_t);
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "mkdir"));
  static bool made = false;
  const char* raced = std::getenv("HALVANE_MKDIR_RACE");
  if (!made && raced && *raced && std::strcmp(path, raced) == 0) {
    made = true;
    if (real(path, 0777) == 0)
      std::fprintf(stderr, "mkdir race shim: made %s just before the program's mkdir of it\n", path);
    else
      std::fprintf(stderr, "mkdir race shim: could not make %s: %s\n", path, std::strerror(errno));
  }
  return real(path, mode);
}
