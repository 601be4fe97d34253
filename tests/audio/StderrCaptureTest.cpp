// What C libraries write to standard error is held back while a capture is on, and standard
// error is the same file afterwards.
#include "platform/audio/StderrCapture.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

void WriteToFd2(const char* text) {
    ASSERT_GE(write(STDERR_FILENO, text, std::char_traits<char>::length(text)), 0);
}

TEST(StderrCapture, HoldsWhatIsWrittenToDescriptorTwoThenRestoresIt) {
    // Standard error goes to a file for the test, to see what reaches it.
    const auto path = std::filesystem::temp_directory_path() /
                      ("bonepit-stderr-" + std::to_string(getpid()) + ".txt");
    std::fflush(stderr);
    const int original = dup(STDERR_FILENO);
    std::FILE* sink = std::fopen(path.string().c_str(), "w");
    ASSERT_NE(sink, nullptr);
    dup2(fileno(sink), STDERR_FILENO);

    WriteToFd2("before\n");
    std::string held;
    {
        platform::StderrCapture capture;
        WriteToFd2("ALSA lib pcm.c: Unknown PCM default\n");
        std::fprintf(stderr, "AL lib: (EE) no device\n");
        held = capture.Release();
        EXPECT_EQ(capture.Release(), "") << "a second release has nothing more";
    }
    WriteToFd2("after\n");

    std::fflush(stderr);
    dup2(original, STDERR_FILENO);
    close(original);
    std::fclose(sink);
    std::ifstream in(path);
    std::stringstream reached;
    reached << in.rdbuf();
    std::filesystem::remove(path);

    EXPECT_EQ(held, "ALSA lib pcm.c: Unknown PCM default\nAL lib: (EE) no device\n");
    EXPECT_EQ(reached.str(), "before\nafter\n");
}

} // namespace
