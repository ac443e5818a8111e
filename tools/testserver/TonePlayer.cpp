#include "tools/testserver/TonePlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <span>

#include <freerdp/codec/audio.h>

namespace vorlix::testserver {

namespace {

// How often the tone sends what is due.
constexpr std::chrono::milliseconds kBlock{20};
// How far ahead of the clock the tone runs, so that a late tick does not starve the client.
constexpr std::chrono::milliseconds kLead{20};
// The most one tick sends, well inside a PDU's 16-bit length; a loop that fell further behind
// skips the rest.
constexpr std::chrono::milliseconds kMostPerTick{100};
// In the order of preference; a rate carries only tones below half of it.
constexpr uint32_t kSampleRates[] = {44100, 22050};
constexpr UINT16 kBitsPerSample = 16;
// Windows 8's, the first with Wave2 PDUs, which carry samples without FreeRDP's encoder.
constexpr UINT16 kWave2Version = 0x08;

AUDIO_FORMAT Pcm(uint32_t sampleRate) {
  AUDIO_FORMAT format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = ToneGenerator::kChannels;
  format.nSamplesPerSec = sampleRate;
  format.wBitsPerSample = kBitsPerSample;
  format.nBlockAlign = ToneGenerator::kChannels * kBitsPerSample / 8;
  format.nAvgBytesPerSec = sampleRate * format.nBlockAlign;
  return format;
}

// Every field that says how the bytes are laid out: a client's PCM format with another block
// alignment is another format.
bool SameFormat(const AUDIO_FORMAT& a, const AUDIO_FORMAT& b) {
  return a.wFormatTag == b.wFormatTag && a.nChannels == b.nChannels &&
         a.nSamplesPerSec == b.nSamplesPerSec && a.nAvgBytesPerSec == b.nAvgBytesPerSec &&
         a.nBlockAlign == b.nBlockAlign && a.wBitsPerSample == b.wBitsPerSample;
}

uint64_t FramesIn(Clock::duration duration, uint32_t sampleRate) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
  return static_cast<uint64_t>(micros) * sampleRate / 1'000'000;
}

}  // namespace

TonePlayer::TonePlayer(HANDLE vcm, uint32_t hz, unsigned connection)
    : hz_(hz), connection_(connection), context_(rdpsnd_server_context_new(vcm)) {}

// Freeing the context stops FreeRDP's thread before the members it reaches go.
TonePlayer::~TonePlayer() { rdpsnd_server_context_free(context_); }

bool TonePlayer::Open(Clock::time_point now) {
  if (!context_ || !Offer()) return false;
  context_->data = this;
  context_->Activated = OnActivated;
  if (context_->Initialize(context_, TRUE) != CHANNEL_RC_OK) return false;
  tick_.Every(now, kBlock);
  return true;
}

// The context frees the list.
bool TonePlayer::Offer() {
  context_->server_formats = audio_formats_new(std::size(kSampleRates));
  if (!context_->server_formats) return false;
  size_t count = 0;
  for (const uint32_t rate : kSampleRates) {
    if (hz_ * 2 < rate) context_->server_formats[count++] = Pcm(rate);
  }
  context_->num_server_formats = count;
  return true;
}

void TonePlayer::OnActivated(RdpsndServerContext* context) {
  TonePlayer& player = *static_cast<TonePlayer*>(context->data);
  const std::optional<Match> match = FindMatch(*context);
  MutexLock hold(player.lock_);
  if (player.answered_) return;
  player.answered_ = true;
  player.match_ = match;
}

// The first of the client's formats that was offered; its list comes from the network.
std::optional<TonePlayer::Match> TonePlayer::FindMatch(const RdpsndServerContext& context) {
  if (!context.client_formats) return std::nullopt;
  for (UINT16 client = 0; client < context.num_client_formats; ++client) {
    for (size_t offered = 0; offered < context.num_server_formats; ++offered) {
      if (SameFormat(context.client_formats[client], context.server_formats[offered])) {
        return Match{client, context.server_formats[offered].nSamplesPerSec};
      }
    }
  }
  return std::nullopt;
}

void TonePlayer::Tick(Clock::time_point now) {
  if (!tick_.Due(now)) return;
  if (generator_) {
    Send(now);
  } else {
    Begin(now);
  }
}

void TonePlayer::Begin(Clock::time_point now) {
  std::optional<Match> match;
  {
    MutexLock hold(lock_);
    if (!answered_) return;
    match = match_;
  }
  if (!match) {
    tick_ = {};
    std::printf("connection %u: sound refused\n", connection_);
    std::fflush(stdout);
    return;
  }
  if (context_->clientVersion < kWave2Version) {
    Quit("the client's rdpsnd has no Wave2");
    return;
  }
  clientFormat_ = match->client;
  sampleRate_ = match->sampleRate;
  generator_.emplace(hz_, sampleRate_);
  block_.assign(FramesIn(kMostPerTick, sampleRate_) * ToneGenerator::kChannels, 0);
  start_ = now;
  framesSent_ = 0;
  std::printf("connection %u: sound %u Hz, format %u Hz\n", connection_, hz_, sampleRate_);
  std::fflush(stdout);
  Send(now);
}

// The samples go as they are, in the format the client chose: FreeRDP's encoder, built on FFmpeg
// as Debian's is, would write 16-bit PCM as unsigned.
void TonePlayer::Send(Clock::time_point now) {
  const uint64_t due = FramesIn(now - start_ + kLead, sampleRate_);
  const size_t frames =
      std::min<uint64_t>(due - framesSent_, block_.size() / ToneGenerator::kChannels);
  framesSent_ = due;
  if (frames == 0) return;
  const std::span<int16_t> samples = std::span(block_).first(frames * ToneGenerator::kChannels);
  generator_->Fill(samples);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
  if (context_->SendSamples2(context_, clientFormat_, samples.data(), samples.size_bytes(),
                             static_cast<UINT16>(millis),
                             static_cast<UINT32>(millis)) != CHANNEL_RC_OK) {
    Quit("cannot send");
  }
}

void TonePlayer::Quit(const char* why) {
  tick_ = {};
  std::fprintf(stderr, "connection %u: sound stopped, %s\n", connection_, why);
}

}  // namespace vorlix::testserver
