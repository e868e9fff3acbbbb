// qorv-pack's progress line: drawn in place on a terminal, absent elsewhere.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tools/pack/progress_line.h"

namespace {

// Everything readable now from `fd` (non-blocking).
std::string Drain(int fd) {
    std::string out;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    return out;
}

TEST(PackProgress, OneUpdatingLineOnATerminalNothingElsewhere) {
    struct Case {
        const char* name;
        size_t total;
        std::string expected;  // as the terminal receives it (LF becomes CR LF)
    };
    std::string many;
    for (int i = 2; i <= 200; i += 2) many += "\rbundles written " + std::to_string(i) + "/200";
    const Case cases[] = {
        {"three bundles", 3, "\rbundles written 1/3\rbundles written 2/3\rbundles written 3/3\r\n"},
        // Redrawn about a hundred times however many bundles there are.
        {"two hundred", 200, many + "\r\n"},
        {"no bundles", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int master = -1, slave = -1;
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        {
            pack::ProgressLine p(slave, c.total);
            for (size_t i = 0; i < c.total; ++i) p.Step();
            p.Finish();
        }
        EXPECT_EQ(Drain(master), c.expected);
        ::close(slave);
        ::close(master);
    }

    // A pipe is not a terminal: not a byte.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        pack::ProgressLine p(fds[1], 5);
        for (int i = 0; i < 5; ++i) p.Step();
        p.Finish();
    }
    ::close(fds[1]);
    EXPECT_EQ(Drain(fds[0]), "");
    ::close(fds[0]);
}

// A build that stops half-way still leaves the terminal on a fresh line.
TEST(PackProgress, UnfinishedLineIsEndedWhenDropped) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    {
        pack::ProgressLine p(slave, 4);
        p.Step();
    }
    EXPECT_EQ(Drain(master), "\rbundles written 1/4\r\n");
    ::close(slave);
    ::close(master);
}

}  // namespace
