#pragma once
// The state of a video on its object: playing, paused or stopped. Headless
// there are no frames to decode; the state is what scripts and components
// see and set.
#include <string>

#include "platform/engine/component.h"

namespace engine {

class VideoPlayer : public Behaviour {
public:
    const std::string& url() const { return url_; }
    void set_url(std::string u) { url_ = std::move(u); }
    bool isLooping() const { return isLooping_; }
    void set_isLooping(bool v) { isLooping_ = v; }

    void Play() { state_ = State::Playing; }
    // Keeps the place; a stopped video stays stopped.
    void Pause() {
        if (state_ == State::Playing) state_ = State::Paused;
    }
    void Stop() { state_ = State::Stopped; }
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }

private:
    enum class State { Stopped, Playing, Paused };
    std::string url_;
    bool isLooping_ = false;
    State state_ = State::Stopped;
};

}  // namespace engine
