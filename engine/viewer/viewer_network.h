// The two things the viewer asks of the Internet library: the base address
// of a production played from a server, and a file loaded from that server.
#ifndef ORBELIN_ENGINE_VIEWER_VIEWER_NETWORK_H
#define ORBELIN_ENGINE_VIEWER_VIEWER_NETWORK_H

#include <string>

namespace viewer {

// "" for a production played from the local disk.
std::string ServerBaseAddress();

// Loads name from the server into bytes; false when it cannot (a local
// name among them).
bool LoadFromServer(const char* name, std::string& bytes);

}  // namespace viewer

#endif
