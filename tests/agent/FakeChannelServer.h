#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/ChannelReassembler.h"
#include "platform/system/Handle.h"
#include "platform/system/LittleEndian.h"
#include "platform/system/UnixAddress.h"

namespace vorlix::test {

// One program's connection to the fake channel server, from the server's side.
class ChannelPeer {
 public:
  ChannelPeer(platform::Handle socket, std::string request)
      : socket_(std::move(socket)), request_(std::move(request)) {}
  ChannelPeer(const ChannelPeer&) = delete;
  ChannelPeer& operator=(const ChannelPeer&) = delete;

  // The open request as it came: length, version, name length, name, flags.
  const std::string& Request() const { return request_; }
  void Send(const std::string& bytes) const {
    ::send(socket_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  void Drop() { socket_.Reset(); }
  // The next `count` whole messages the program wrote, or fewer when they do not come in 2 s.
  std::vector<std::string> Messages(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (received_.size() < count && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{socket_.Get(), POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::recv(socket_.Get(), buffer, sizeof buffer, 0);
      if (n <= 0) break;
      cut_.Deliver(std::string_view(buffer, static_cast<size_t>(n)));
    }
    std::vector<std::string> messages;
    for (; !received_.empty() && messages.size() < count; received_.pop_front()) {
      messages.push_back(received_.front());
    }
    return messages;
  }

 private:
  platform::Handle socket_;
  std::string request_;
  std::deque<std::string> received_;
  ChannelReassembler cut_{[this](std::string_view m) { received_.emplace_back(m); }};
};

// Plays xrdp's channel server on a Unix socket: every connection's open request is read and
// answered with the next of `answers` (0, open, once they run out), on a thread of its own so
// that a program's open, which waits for the answer, can run on the test's thread.
class FakeChannelServer {
 public:
  FakeChannelServer(const std::string& path, std::deque<uint32_t> answers = {})
      : answers_(std::move(answers)) {
    sockaddr_un address{};
    listener_.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!platform::MakeUnixAddress(path, address) ||
        ::bind(listener_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_.Get(), 4) != 0) {
      listener_.Reset();
      return;
    }
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeChannelServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  FakeChannelServer(const FakeChannelServer&) = delete;
  FakeChannelServer& operator=(const FakeChannelServer&) = delete;

  bool Ok() const { return listener_.IsValid(); }
  // The next connection that was answered; null when none comes in 2 s.
  std::unique_ptr<ChannelPeer> Next() {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, std::chrono::seconds(2), [this] { return !peers_.empty(); })) {
      return nullptr;
    }
    auto peer = std::move(peers_.front());
    peers_.pop_front();
    return peer;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd ready{listener_.Get(), POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      platform::Handle socket(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
      std::string request = ReadRequest(socket.Get());
      uint32_t answer = 0;
      {
        const std::lock_guard lock(mutex_);
        if (!answers_.empty()) {
          answer = answers_.front();
          answers_.pop_front();
        }
      }
      const std::string reply = platform::LittleEndianBytes(answer);
      ::send(socket.Get(), reply.data(), reply.size(), MSG_NOSIGNAL);
      const std::lock_guard lock(mutex_);
      peers_.push_back(std::make_unique<ChannelPeer>(std::move(socket), std::move(request)));
      arrived_.notify_all();
    }
  }
  // The request's length word, then the rest it counts.
  static std::string ReadRequest(int socket) {
    std::string request;
    size_t length = 4;
    char byte = 0;
    while (request.size() < length && ::recv(socket, &byte, 1, 0) == 1) {
      request += byte;
      if (request.size() == 4) length = platform::LoadLittleEndian<uint32_t>(request.data());
      if (length > 4096) break;
    }
    return request;
  }

  platform::Handle listener_;
  std::deque<uint32_t> answers_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::unique_ptr<ChannelPeer>> peers_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace vorlix::test
