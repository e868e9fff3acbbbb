#pragma once
// qorv-pack's progress on a terminal.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

namespace pack {

// "bundles written N/TOTAL" on one line of the terminal behind `fd`, redrawn
// in place (at most about a hundred times) and ended with a line break by
// Finish. When `fd` is not a terminal nothing is written at all.
class ProgressLine {
public:
    ProgressLine(int fd, size_t total);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Step();
    void Finish();

private:
    void Draw();

    int fd_;
    bool terminal_;
    bool finished_ = false;
    size_t total_, done_ = 0, every_;
};

inline ProgressLine::ProgressLine(int fd, size_t total)
    : fd_(fd), terminal_(::isatty(fd) == 1), total_(total), every_(std::max<size_t>(1, total / 100)) {}

inline ProgressLine::~ProgressLine() {
    // A build that failed half-way leaves the terminal on a fresh line too.
    if (terminal_ && done_ > 0 && !finished_) (void)::write(fd_, "\n", 1);
}

inline void ProgressLine::Step() {
    ++done_;
    if (done_ % every_ == 0 || done_ == total_) Draw();
}

inline void ProgressLine::Finish() {
    if (finished_) return;
    finished_ = true;
    if (terminal_ && done_ > 0) (void)::write(fd_, "\n", 1);
}

inline void ProgressLine::Draw() {
    if (!terminal_) return;
    std::fflush(stdout);  // whatever stdio holds comes first
    const std::string line = "\rbundles written " + std::to_string(done_) + "/" + std::to_string(total_);
    for (size_t at = 0; at < line.size();) {
        ssize_t n = ::write(fd_, line.data() + at, line.size() - at);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            terminal_ = false;  // a terminal that went away: the build goes on quietly
            return;
        }
        at += static_cast<size_t>(n);
    }
}

}  // namespace pack
