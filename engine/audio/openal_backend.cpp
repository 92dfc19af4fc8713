#include "engine/audio/openal_backend.hpp"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdio>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/audio/audio_clip.hpp"

namespace motor {
namespace {

// Our axes are left-handed (+z forward); OpenAL's are right-handed (-z forward).
// Flipping z maps one onto the other and keeps left on the left.
void to_al(Vec3 v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

ALCdevice* as_device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* as_context(void* p) { return static_cast<ALCcontext*>(p); }

/// Sends standard error to nowhere while it lives. On a machine with no sound device
/// the libraries under OpenAL (ALSA among them) print pages of their own errors while
/// they look for one; the caller logs one line instead.
class StandardErrorSetAside {
 public:
  StandardErrorSetAside() {
#if defined(__unix__)
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
#endif
  }
  ~StandardErrorSetAside() {
#if defined(__unix__)
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
#endif
  }
  StandardErrorSetAside(const StandardErrorSetAside&) = delete;
  StandardErrorSetAside& operator=(const StandardErrorSetAside&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(const char* device, std::string& error, Log* log) {
  ALCdevice* dev = nullptr;
  {
    StandardErrorSetAside quiet;
    dev = alcOpenDevice(device);
  }
  if (!dev) {
    error = device ? "OpenAL device \"" + std::string(device) + "\" did not open" : "no OpenAL device opened";
    return nullptr;
  }
  ALCcontext* ctx = alcCreateContext(dev, nullptr);
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    error = "OpenAL context could not be made";
    return nullptr;
  }
  std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
  b->device_ = dev;
  b->context_ = ctx;
  b->log_ = log;
  const ALCchar* name = alcGetString(dev, ALC_DEVICE_SPECIFIER);
  b->device_name_ = name ? name : "";
  // Players fade between their minimum and maximum distance, and no further.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // Nothing tracks velocities, so there is no Doppler shift to make.
  alDopplerFactor(0.0f);
  return b;
}

OpenAlBackend::~OpenAlBackend() {
  alcMakeContextCurrent(as_context(context_));
  for (auto& [id, source] : voices_) {
    alSourceStop(source);
    free_sources_.push_back(source);
  }
  for (ALuint s : free_sources_) alDeleteSources(1, &s);
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(as_context(context_));
  alcCloseDevice(as_device(device_));
}

unsigned OpenAlBackend::buffer_for(const std::shared_ptr<AudioClip>& clip) {
  auto it = buffers_.find(clip.get());
  // A clip freed and another made at the same address must not reuse the old buffer.
  if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.id;
  if (it != buffers_.end()) {
    alDeleteBuffers(1, &it->second.id);
    buffers_.erase(it);
  }
  ALuint id = 0;
  alGenBuffers(1, &id);
  const ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(id, format, clip->samples.data(), static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)),
               clip->sample_rate);
  buffers_[clip.get()] = Buffer{clip, id};
  return id;
}

void OpenAlBackend::release_unused_buffers() {
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

void OpenAlBackend::sync(const AudioFrame& frame) {
  alcMakeContextCurrent(as_context(context_));

  alListenerf(AL_GAIN, frame.listener_gain);
  ALfloat p[3];
  to_al(frame.listener_position, p);
  alListenerfv(AL_POSITION, p);
  ALfloat orientation[6];
  to_al(frame.listener_rotation * kForward, orientation);
  to_al(frame.listener_rotation * kUp, orientation + 3);
  alListenerfv(AL_ORIENTATION, orientation);

  // Voices gone since the last frame give their sources back.
  for (auto it = voices_.begin(); it != voices_.end();) {
    const bool kept =
        std::any_of(frame.voices.begin(), frame.voices.end(), [&](const VoiceState& v) { return v.id == it->first; });
    if (kept) {
      ++it;
      continue;
    }
    alSourceStop(it->second);
    alSourcei(it->second, AL_BUFFER, 0);
    free_sources_.push_back(it->second);
    it = voices_.erase(it);
  }
  release_unused_buffers();

  for (const VoiceState& v : frame.voices) {
    auto found = voices_.find(v.id);
    const bool fresh = found == voices_.end();
    ALuint source = 0;
    if (fresh) {
      if (free_sources_.empty() && sources_made_ < kMaxSources) {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() == AL_NO_ERROR) {
          free_sources_.push_back(s);
          ++sources_made_;
        }
      }
      if (free_sources_.empty()) {
        if (!told_full_ && log_) log_->info("audio: more sounds at once than OpenAL sources; some are skipped");
        told_full_ = true;
        continue;
      }
      source = free_sources_.back();
      free_sources_.pop_back();
      voices_[v.id] = source;
      alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer_for(v.clip)));
    } else {
      source = found->second;
    }
    alSourcef(source, AL_GAIN, v.gain);
    alSourcef(source, AL_PITCH, std::max(v.pitch, 0.01f));
    alSourcei(source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    if (v.spatial) {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
      to_al(v.world_position, p);
      alSourcefv(source, AL_POSITION, p);
      alSourcef(source, AL_REFERENCE_DISTANCE, std::max(v.min_distance, 0.01f));
      alSourcef(source, AL_MAX_DISTANCE, std::max(v.max_distance, v.min_distance));
      alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
      // At the listener's own place: heard the same wherever it is.
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(source, AL_POSITION, 0, 0, 0);
      alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    if (fresh) {
      alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(v.position));
      if (!frame.paused) alSourcePlay(source);
    }
  }

  if (frame.paused != paused_) {
    for (auto& [id, source] : voices_) {
      ALint state = 0;
      alGetSourcei(source, AL_SOURCE_STATE, &state);
      if (frame.paused && state == AL_PLAYING) alSourcePause(source);
      if (!frame.paused && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(source);
    }
    paused_ = frame.paused;
  }
  alGetError();  // a failed call above must not be blamed on the next frame's
}

}  // namespace motor
