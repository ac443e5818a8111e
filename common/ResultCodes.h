#pragma once

#include <cstdint>

// Result codes of the manager-client pipe layer. 0 is success everywhere; the platform's own
// numbers are in platform/system/ErrorNumbers.h.
namespace vorlix {

inline constexpr uint32_t E_PIPE_UNKNOWN_COMMAND = 0xE000001C;
inline constexpr uint32_t E_PIPE_EXCHANGE_FAILED = 0xE000001D;
inline constexpr uint32_t E_PIPE_END_MISSING = 0xE000001E;
inline constexpr uint32_t E_PIPE_BAD_WORKPLACE = 0xE000001F;
inline constexpr uint32_t E_PIPE_NO_PROCESS = 0xE0000020;
inline constexpr uint32_t E_PIPE_CREATE_PROCESS = 0xE0000029;

}  // namespace vorlix
