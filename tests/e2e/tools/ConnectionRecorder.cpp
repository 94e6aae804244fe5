// e2e_connection_recorder PORT_FILE LOG_FILE
//
// Listens on 127.0.0.1 at a free port, writes the port number to PORT_FILE, and appends one
// line per accepted connection to LOG_FILE (the first line of what the peer sent, or
// "(nothing)"), closing each connection without an answer. Runs until it is killed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PORT_FILE LOG_FILE\n", argv[0]);
        return 2;
    }
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        std::perror("listen");
        return 1;
    }
    {
        // Written whole under another name first, so a reader never sees half a number.
        const std::string temporary = std::string(argv[1]) + ".part";
        std::ofstream(temporary) << ntohs(address.sin_port) << '\n';
        if (std::rename(temporary.c_str(), argv[1]) != 0) {
            std::perror("rename");
            return 1;
        }
    }
    for (;;) {
        const int peer = accept(listener, nullptr, nullptr);
        if (peer < 0)
            continue;
        std::string received;
        pollfd wait{peer, POLLIN, 0};
        char buffer[512];
        while (received.find('\n') == std::string::npos && poll(&wait, 1, 2000) > 0) {
            const ssize_t n = read(peer, buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.append(buffer, static_cast<size_t>(n));
        }
        close(peer);
        std::string line = received.substr(0, received.find_first_of("\r\n"));
        std::ofstream(argv[2], std::ios::app) << (line.empty() ? "(nothing)" : line) << std::endl;
    }
}
