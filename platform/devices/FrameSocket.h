#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "platform/devices/InputProtocol.h"
#include "platform/system/Handle.h"

// Frames of the input service's socket (see InputProtocol.h), for both ends.
namespace vorlix::platform {

// How long a caller waits for the service: to be let in, and for each reply.
inline constexpr int kServiceReplyMs = 5000;
// kServiceReplyMs, or shorter where a fault test sets VORLIX_TEST_SERVICE_REPLY_MS.
int ServiceReplyMs();

// Connects to the input service. 0, 2 when no service listens, 1460 when it lets nobody in
// within ServiceReplyMs().
uint32_t ConnectToInputService(Handle& out);

// Sends one frame, with passFd attached when it is not -1. 0, or 109 when the peer is gone (or,
// on a non-blocking socket, does not take it now).
uint32_t SendFrame(int socket, uint32_t code, const void* payload, uint32_t length, int passFd = -1,
                   uint32_t sequence = 0);

// Receives one whole frame whose payload fits `capacity`; a descriptor that came along lands in
// passedFd (any further ones are closed). 109 when the peer closed the connection, 13 for a cut
// or over-long frame.
uint32_t ReceiveFrame(int socket, input_protocol::FrameHeader& header, void* payload,
                      uint32_t capacity, Handle& passedFd);

// Takes what waits on the socket, up to `size` bytes, without waiting for more; a descriptor that
// came along replaces the one in passedFd. The byte count, 0 when the peer closed, -1 with errno.
ssize_t ReceiveWaiting(int socket, void* buffer, size_t size, Handle& passedFd);

// Waits up to ServiceReplyMs() for the reply of the given sequence number, passing over the late
// replies of earlier requests. 0 with the reply in `header`, `payload` and `passedFd`; 1460 when
// none came in time, 109 when the service went away, 13 for a frame that breaks the bounds.
uint32_t AwaitReply(int socket, uint32_t sequence, input_protocol::FrameHeader& header,
                    void* payload, uint32_t capacity, Handle& passedFd);

// One request and its reply under the next number of `sequence`; the reply's code is the result,
// 1460 when it did not come in time, 1167 when the service is gone.
uint32_t Transact(int socket, uint32_t& sequence, uint32_t op, const void* payload, uint32_t length,
                  int passFd = -1);

}  // namespace vorlix::platform
