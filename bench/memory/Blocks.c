// Preloaded into the program by bench/memory.sh (MEMORY_BLOCKS=1): writes
// each big block (malloc and its kin from 256 KiB, anonymous mmap from one
// page) and its release to standard error with the call chain that made it,
// for bench/memory/blocks.py to tell which of them are still resident.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);

enum { kBigBlock = 256 * 1024, kKept = 8192, kFrames = 14 };
// The flag is per thread, so one thread's report silences only that thread's own allocations while
// it writes.
static __thread int inside;  // backtrace and stdio allocate too
// Addresses of the heap blocks reported so far, so that free and realloc report only their
// releases; a freed slot becomes NULL and is never reused, so once kKept blocks have been
// recorded, later big blocks are still reported but their releases are not.
static void* kept[kKept];
static int keptCount;

// Formats into a stack buffer and writes straight to descriptor 2, as one line "== what address
// size", without going through the stdio stream.
static void Say(const char* what, const void* p, size_t n) {
  char line[96];
  int k = snprintf(line, sizeof line, "== %s %p %zu\n", what, p, n);
  if (k > 0) (void)!write(2, line, (size_t)k);
}

// Reports p only outside another report and only when n reaches least; mmap blocks, whose names
// alone begin "mm", stay out of kept because munmap reports their release itself.
static void Made(const char* what, void* p, size_t n, size_t least) {
  if (inside || !p || n < least) return;
  inside = 1;
  if (what[0] != 'm' || what[1] != 'm') {
    if (keptCount < kKept) kept[keptCount++] = p;
  }
  Say(what, p, n);
  void* frames[kFrames];
  // Writes at most kFrames symbolised frames straight to descriptor 2, after the block's line.
  backtrace_symbols_fd(frames, backtrace(frames, kFrames), 2);
  inside = 0;
}

// A linear scan of kept; releasing a block that was never reported writes nothing.
static void Gone(void* p) {
  if (inside || !p) return;
  for (int i = 0; i < keptCount; i++)
    if (kept[i] == p) {
      kept[i] = NULL;
      inside = 1;
      Say("free", p, 0);
      inside = 0;
      return;
    }
}

void* malloc(size_t n) {
  void* p = __libc_malloc(n);
  Made("malloc", p, n, kBigBlock);
  return p;
}
void* calloc(size_t count, size_t size) {
  void* p = __libc_calloc(count, size);
  Made("calloc", p, count * size, kBigBlock);
  return p;
}
// The old block is reported as released before the real call, even when realloc keeps it in place;
// a big result is then reported again as new.
void* realloc(void* old, size_t n) {
  Gone(old);
  void* p = __libc_realloc(old, n);
  Made("realloc", p, n, kBigBlock);
  return p;
}
// Returns 12 with *out left untouched when the allocation fails.
int posix_memalign(void** out, size_t alignment, size_t n) {
  void* p = __libc_memalign(alignment, n);
  if (!p) return 12;
  *out = p;
  Made("memalign", p, n, kBigBlock);
  return 0;
}
void* aligned_alloc(size_t alignment, size_t n) {
  void* p = __libc_memalign(alignment, n);
  Made("memalign", p, n, kBigBlock);
  return p;
}
void* memalign(size_t alignment, size_t n) {
  void* p = __libc_memalign(alignment, n);
  Made("memalign", p, n, kBigBlock);
  return p;
}
void free(void* p) {
  Gone(p);
  __libc_free(p);
}
// The next mmap in the chain is looked up once; only anonymous mappings (fd < 0) are recorded,
// with a threshold of 1 so every size counts.
void* mmap(void* at, size_t n, int protection, int flags, int fd, off_t offset) {
  static void* (*real)(void*, size_t, int, int, int, off_t);
  if (!real) real = (void* (*)(void*, size_t, int, int, int, off_t))dlsym(RTLD_NEXT, "mmap");
  void* p = real(at, n, protection, flags, fd, offset);
  if (fd < 0 && p != MAP_FAILED) Made("mmap", p, n, 1);
  return p;
}
// Every unmapping outside a report is written, file-backed ones included.
int munmap(void* at, size_t n) {
  static int (*real)(void*, size_t);
  if (!real) real = (int (*)(void*, size_t))dlsym(RTLD_NEXT, "munmap");
  if (!inside) {
    inside = 1;
    Say("munmap", at, n);
    inside = 0;
  }
  return real(at, n);
}
