#include "agent/AgentChannel.h"

#include <algorithm>

#include "common/ChannelProtocol.h"

namespace vorlix::agent {

AgentChannel::AgentChannel(Session& session, std::vector<std::string> socketPaths, Log log,
                           Timing timing)
    : session_(session),
      paths_(std::move(socketPaths)),
      log_(std::move(log)),
      timing_(timing),
      input_(session),
      retry_(timing.firstRetry) {}

AgentChannel::Clock::time_point AgentChannel::NextDue() const {
  if (!IsOpen()) return openAt_;
  auto next = std::min(keepAliveAt_, lookAt_);
  if (!heard_) next = std::min(next, openedAt_ + timing_.answer);
  if (!hinted_ && quietSince_) next = std::min(next, *quietSince_ + timing_.silence);
  return next;
}

void AgentChannel::Tick(Clock::time_point now) {
  if (!IsOpen()) {
    if (now >= openAt_) TryOpen(now);
    return;
  }
  if (now >= keepAliveAt_) {
    keepAliveAt_ = now + timing_.keepAlive;
    Send(ChannelMessage(chKeepAlive));
  }
  if (!hinted_ && quietSince_ && now >= *quietSince_ + timing_.silence) {
    hinted_ = true;
    log_("nothing came back on channel \"" + std::string(kChannelName) +
         "\" since it opened: xrdp passes it only when xrdp.ini lists it under [Channels] "
         "(vorlix=true)");
  }
  if (!heard_ && now >= openedAt_ + timing_.answer) {
    Lost(now);
    return;
  }
  if (now >= lookAt_) Report(now);
  if (!IsOpen()) Lost(now);
}

void AgentChannel::Receive(Clock::time_point now) {
  for (;;) {
    const ssize_t n = channel_.Read(readBuffer_.data(), readBuffer_.size());
    if (n <= 0) break;
    if (!heard_) {
      heard_ = true;
      // The channel is passed: the hint about xrdp.ini is not needed any more.
      quietSince_.reset();
      hinted_ = true;
      retry_ = timing_.firstRetry;
      Say("a client speaks on channel \"" + std::string(kChannelName) + "\"");
    }
    const auto mouse = input_.Deliver(std::string_view(readBuffer_.data(), static_cast<size_t>(n)));
    if (mouse) {
      processed_ = *mouse;
      ReportCursor(true);
    }
  }
  if (!IsOpen()) Lost(now);
}

void AgentChannel::Report(Clock::time_point now) {
  lookAt_ = now + timing_.look;
  if (!IsOpen()) return;
  ReportCursor(false);
  const uint16_t lamps = session_.Lamps();
  if (lamps_ != lamps) {
    lamps_ = lamps;
    Send(KeyboardWord(lamps));
  }
}

void AgentChannel::TryOpen(Clock::time_point now) {
  std::string why;
  if (channel_.OpenAt(paths_, kChannelName, why) != XrdpChannel::Open::kOpen) {
    Say(why);
    openAt_ = now + retry_;
    retry_ = std::min(retry_ * 2, timing_.lastRetry);
    return;
  }
  Greet(now);
  if (!IsOpen()) Lost(now);
}

// Everything a client needs to attach, whether it is new or came back.
void AgentChannel::Greet(Clock::time_point now) {
  heard_ = false;
  openedAt_ = now;
  if (!hinted_ && !quietSince_) quietSince_ = now;
  keepAliveAt_ = now + timing_.keepAlive;
  lookAt_ = now + timing_.look;
  cursor_.reset();
  lamps_ = session_.Lamps();
  const CursorView cursor = session_.Look();
  cursor_ = cursor;
  Send(Hello(session_.Number()) + PointerSettingsMessage(session_.Ballistics()) +
       SessionStatus(session_.StatusWord()) + KeyboardWord(*lamps_) +
       CursorState({processed_, cursor.x, cursor.y}, true, cursor.visible) +
       ChannelMessage(chQuery));
}

void AgentChannel::Lost(Clock::time_point now) {
  channel_.Close();
  session_.ReleaseAll();
  input_.Reset();
  if (heard_) Say("the client left channel \"" + std::string(kChannelName) + "\"");
  heard_ = false;
  openAt_ = now + retry_;
  retry_ = std::min(retry_ * 2, timing_.lastRetry);
}

// `always`: the answer to a mouse message, which the client waits for even when nothing moved.
void AgentChannel::ReportCursor(bool always) {
  const CursorView cursor = session_.Look();
  const bool moved = !cursor_ || cursor_->x != cursor.x || cursor_->y != cursor.y ||
                     cursor_->visible != cursor.visible;
  if (!always && !moved && !cursor.changed) return;
  cursor_ = cursor;
  Send(CursorState({processed_, cursor.x, cursor.y}, cursor.changed, cursor.visible));
}

void AgentChannel::Send(std::string_view bytes) {
  if (IsOpen()) channel_.Write(bytes);
}

// Lines that repeat what was said last are left out: a channel server that stays away would
// otherwise fill the log.
void AgentChannel::Say(const std::string& line) {
  if (line == said_) return;
  said_ = line;
  log_(line);
}

}  // namespace vorlix::agent
