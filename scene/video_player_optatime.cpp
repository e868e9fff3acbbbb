/*
 * Start looks the video player up once; the visibility handlers resolve that reference at each
 * call, then play or pause it.
 */
#include "scene/video_player_optatime.h"

#include "platform/engine/game_object.h"

void VideoPlayerOptatime::Start() { videoPlayer = GetComponent<engine::VideoPlayer>(); }

void VideoPlayerOptatime::OnBecameVisible() {
    if (engine::VideoPlayer* v = videoPlayer.get()) v->Play();
}

void VideoPlayerOptatime::OnBecameInvisible() {
    if (engine::VideoPlayer* v = videoPlayer.get()) v->Pause();
}
