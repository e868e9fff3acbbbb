#pragma once
// Plays its object's video player only while the object is seen by a
// camera. Without a video player of its own it adds none and its handlers
// do nothing.
#include "platform/engine/component.h"
#include "platform/engine/video_player.h"

class VideoPlayerOptatime : public engine::GameBehaviour {
public:
    engine::Ref<engine::VideoPlayer> videoPlayer;

    // Takes the video player of its own object.
    void Start() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
};
