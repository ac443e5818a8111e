#pragma once

#include "tools/testserver/ConnectionCookie.h"

namespace vorlix::testserver {

// The cookie of the connection request that is arriving on `socket`, read without taking it
// from the socket, so that FreeRDP still reads the request itself. Waits until the request is
// whole, the client hangs up or about two seconds pass; a request not whole by then announces no
// cookie.
ConnectionCookie PeekConnectionCookie(int socket);

}  // namespace vorlix::testserver
