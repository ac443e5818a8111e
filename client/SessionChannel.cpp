// TTermWindow's side of the "Vorlix" channel: framing sends in the one send buffer, reassembling
// deliveries and acting on the agent's messages.
#include <array>
#include <cstring>

#include "client/CursorDrawing.h"
#include "client/ZephClntMain.h"
#include "common/ChannelPayload.h"
#include "common/ChannelProtocol.h"

namespace vorlix {

void TTermWindow::SendChannelMessage(uint16_t type, const void* payload, uint16_t length) {
  const MutexLock lock(FChannelLock);
  if (length > kMaxSendPayload) return;
  if (payload != nullptr) std::memcpy(FSendBuffer.message + kChannelHeaderSize, payload, length);
  const uint16_t total = length + kChannelHeaderSize;
  FSendBuffer.byteCount = total;
  std::memcpy(FSendBuffer.message, &total, sizeof total);
  std::memcpy(FSendBuffer.message + sizeof total, &type, sizeof type);
  TSClient->SendOnVirtualChannel(FChannelName,
                                 reinterpret_cast<platform::BSTR>(FSendBuffer.message));
}

void TTermWindow::TSClientChannelReceivedData(const std::u16string&, const std::string& bytes) {
  // Every delivery is a sign of life, whatever it holds.
  FAlive = true;
  FReassembly.Deliver(bytes);
}

// Messages too short for their type's payload are ignored.
void TTermWindow::HandleChannelMessage(std::string_view message) {
  switch (MessageType(message)) {
    case chAgentHello: {
      int32_t session = 0;
      if (!PayloadField(message, 0, session)) return;
      if (StandardInputPath()) SwitchToAgent();
      // An agent speaks only from a session that is logged on; some servers (xrdp with its
      // Xorg sessions) never report the log-on itself.
      if (FState == CONNECTED) FState = LOGGEDON;
      if (session == FSessionId) return;
      FSessionId = session;
      AttachDisplayWindow();
      return;
    }
    case chSessionStatus:
      PayloadField(message, 0, FAgentStatus);
      return;
    case chKeyboardWord: {
      uint16_t word = 0;
      if (PayloadField(message, 0, word)) ShowLamps(word);
      return;
    }
    case chQuery: {
      const uint32_t zero = 0;
      SendChannelMessage(chQueryReply, &zero, sizeof zero);
      return;
    }
    case chKeepAlive:
      FAlive = true;
      return;
    case chPointerSettings: {
      std::array<int32_t, 4> settings{};
      if (PayloadField(message, 0, settings)) {
        if (CursorDrawing* drawing = CursorDrawing::Instance()) {
          drawing->ApplyPointerSettings(settings);
        }
      }
      return;
    }
    case chCursorState: {
      uint32_t state[2] = {};
      CursorDrawing* drawing = CursorDrawing::Instance();
      // Only a display attached after the agent's hello shows the agent's cursor.
      if (drawing == nullptr || !drawing->Attached()) return;
      if (PayloadField(message, 0, state)) drawing->ApplyCursorState(state[0], state[1]);
      return;
    }
    default:
      return;
  }
}

}  // namespace vorlix
