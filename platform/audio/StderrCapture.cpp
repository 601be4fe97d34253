/*
 * Points file descriptor 2 at an unnamed temporary file, and later restores it and hands back what
 * the file caught.
 */
#include "platform/audio/StderrCapture.h"
#include <cstdio>
#include <unistd.h>

namespace platform {

StderrCapture::StderrCapture() {
    std::FILE* temp = std::tmpfile();
    if (!temp) return;
    file = dup(fileno(temp));
    std::fclose(temp); // the duplicate keeps the unnamed file alive
    if (file < 0) return;
    // Text already buffered belongs to the terminal, so it goes out before the switch.
    std::fflush(stderr);
    saved = dup(STDERR_FILENO);
    if (saved < 0 || dup2(file, STDERR_FILENO) < 0) {
        if (saved >= 0) close(saved);
        close(file);
        saved = file = -1;
    }
}

StderrCapture::~StderrCapture() {
    Release();
}

std::string StderrCapture::Release() {
    if (saved < 0) return {};
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    saved = -1;
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    off_t at = 0;
    // pread takes its own offset; the shared one stands after the last write.
    while ((n = pread(file, buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, size_t(n));
        at += n;
    }
    close(file);
    file = -1;
    return text;
}

} // namespace platform
