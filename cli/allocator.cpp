#include "cli/allocator.hpp"

#include <cstdlib>  // defines __GLIBC__ with the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vellmora::cli {

// Every file of a pass allocates and frees a few hundred kilobytes (its
// bytes, decoded pictures, a deflate stream, its output). By default glibc
// hands memory freed at the top of a heap back to the kernel and serves
// blocks over 128 KiB from fresh mappings, so each file faulted its pages in
// anew and each give-back flushed the other cores' address caches: more than
// half the time of a pass over many thumbnails went there. Keeping up to
// 64 MiB of freed memory per heap for the next file, and mapping only blocks
// over 8 MiB, ends that; the memory held still does not grow with the number
// of files.
void TuneAllocator() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 8 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_TOP_PAD, 16 * 1024 * 1024);
#endif
}

}  // namespace vellmora::cli
