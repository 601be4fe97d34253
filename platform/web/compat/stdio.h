// The browser has no renameat2 (it is Linux's); saying it is unsupported sends callers to their
// check-then-rename path, which suits one game per page.
#pragma once
#include <errno.h>
#include_next <stdio.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
static inline int renameat2(int, const char*, int, const char*, unsigned) {
    errno = ENOSYS;
    return -1;
}
#endif
