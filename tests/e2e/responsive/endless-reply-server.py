#!/usr/bin/env python3
"""A server that never finishes its reply: to every request it sends a status line and then one
header line every few seconds, never the blank line that would end the headers. Each drip comes
well inside a client's idle limit, so only a limit on the whole exchange ends the wait.

    endless-reply-server.py PORT_FILE LOG_FILE [INTERVAL_S] [LIFETIME_S]

Listens on 127.0.0.1 on a port it picks, written to PORT_FILE once it listens. LOG_FILE gets a
line per request ("request GET /?... HTTP/1.1") and per connection the client ended ("closed").
Bounded: after LIFETIME_S (120) seconds it closes everything and exits.
"""
import os
import socket
import sys
import threading
import time

port_file, log_file = sys.argv[1], sys.argv[2]
interval = float(sys.argv[3]) if len(sys.argv) > 3 else 3.0
lifetime = float(sys.argv[4]) if len(sys.argv) > 4 else 120.0
deadline = time.monotonic() + lifetime
log_lock = threading.Lock()


def log(line):
    with log_lock, open(log_file, "a", encoding="utf-8") as f:
        f.write(line + "\n")


def serve(conn):
    with conn:
        conn.settimeout(max(0.1, deadline - time.monotonic()))
        head = b""
        try:
            while b"\r\n\r\n" not in head:
                chunk = conn.recv(4096)
                if not chunk:
                    return
                head += chunk
            log("request " + head.split(b"\r\n", 1)[0].decode("latin-1"))
            conn.sendall(b"HTTP/1.1 200 OK\r\n")
            n = 0
            while time.monotonic() < deadline:
                # A client that went away shows as readable with nothing to read.
                conn.settimeout(min(interval, max(0.01, deadline - time.monotonic())))
                try:
                    if conn.recv(1) == b"":
                        log("closed")
                        return
                except socket.timeout:
                    pass
                n += 1
                conn.sendall(b"X-Still-Working: %d\r\n" % n)
        except OSError:
            log("closed")


def main():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    with open(port_file + ".part", "w", encoding="utf-8") as f:
        f.write("%d\n" % server.getsockname()[1])
    os.rename(port_file + ".part", port_file)
    while time.monotonic() < deadline:
        server.settimeout(max(0.01, deadline - time.monotonic()))
        try:
            conn, _ = server.accept()
        except socket.timeout:
            break
        threading.Thread(target=serve, args=(conn,), daemon=True).start()
    server.close()


main()
