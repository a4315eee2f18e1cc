#pragma once

#include <sys/socket.h>

namespace sandbox {

// A cpp-httplib server whose listening socket takes a full backlog. The library listens with a
// backlog of 5, so a burst of parallel connections overflows it: the kernel drops the extra
// connection requests and the clients retry only a second later. Call widenBacklog() after
// binding (listening again on a listening socket only changes its backlog).
template <typename Server>
class WideBacklog : public Server {
public:
    using Server::Server;

    bool widenBacklog() { return ::listen(this->svr_sock_, SOMAXCONN) == 0; }
};

}  // namespace sandbox
