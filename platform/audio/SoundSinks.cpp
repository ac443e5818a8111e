#include "platform/audio/SoundSinks.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <algorithm>
#include <memory>

#include "platform/system/Deadline.h"

namespace vorlix::platform {

namespace {

struct SinkQuery {
  std::vector<SoundSink>& out;
  bool done = false;
  bool listed = false;
};

std::string Text(const char* text) { return text != nullptr ? text : ""; }

void OnSink(pa_context*, const pa_sink_info* info, int end, void* data) {
  auto& query = *static_cast<SinkQuery*>(data);
  if (end != 0) {
    query.listed = end > 0;
    query.done = true;
    return;
  }
  query.out.push_back({Text(info->name), Text(info->description),
                       Text(pa_proplist_gets(info->proplist, "sysfs.path"))});
}

void OnState(pa_context* context, void* data) {
  auto& query = *static_cast<SinkQuery*>(data);
  switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
      if (pa_operation* list = pa_context_get_sink_info_list(context, OnSink, data)) {
        pa_operation_unref(list);
      } else {
        query.done = true;
      }
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      query.done = true;
      break;
    default:
      break;
  }
}

struct LoopFree {
  void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};

struct ContextFree {
  void operator()(pa_context* context) const {
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
};

}  // namespace

bool ListSoundSinks(std::vector<SoundSink>& out, uint32_t timeoutMs) {
  out.clear();
  SinkQuery query{out};
  const std::unique_ptr<pa_mainloop, LoopFree> loop(pa_mainloop_new());
  if (!loop) return false;
  const std::unique_ptr<pa_context, ContextFree> context(
      pa_context_new(pa_mainloop_get_api(loop.get()), "Quillory"));
  if (!context) return false;
  pa_context_set_state_callback(context.get(), OnState, &query);
  // Never start a sound server of its own: the session would play where nobody listens.
  if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    return false;
  }
  const Deadline deadline(timeoutMs);
  while (!query.done) {
    const int left = deadline.PollMs();
    // A second at most per round, in microseconds, as the loop counts.
    if (left == 0 || pa_mainloop_prepare(loop.get(), std::min(left, 1000) * 1000) < 0 ||
        pa_mainloop_poll(loop.get()) < 0 || pa_mainloop_dispatch(loop.get()) < 0) {
      break;
    }
  }
  if (!query.listed) out.clear();
  return query.listed;
}

}  // namespace vorlix::platform
