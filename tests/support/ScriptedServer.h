#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A TCP server on 127.0.0.1 (ephemeral port) that plays scripts, for tests that
// need exact bytes on the wire. Portable (Boost.Asio): the same on Linux and Windows.
//
// Each accepted connection takes the next queued Script (or the default one, or,
// with neither, an empty script that just closes). The server first reads the
// client's request head (up to the blank line, plus a Content-Length body if one is
// announced), then carries out the script's actions in order and closes the
// connection. Every byte the client sends on a connection is recorded.
//
//     ScriptedServer server;
//     server.enqueue(ScriptedServer::reply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
//     ... client talks to server.address() ...
//     EXPECT_EQ(server.request(0), "GET / HTTP/1.1\r\n...");
class ScriptedServer
{
public:
    class Script
    {
    public:
        // Writes bytes as they are.
        Script &send(const QByteArray &bytes);
        // Writes bytes in pieces of pieceSize with pauseMs between them.
        Script &sendInPieces(const QByteArray &bytes, int pieceSize, int pauseMs);
        // Writes pattern over and over until totalBytes have gone out (the last copy
        // cut short), without holding them all: for replies of hundreds of MiB.
        Script &stream(const QByteArray &pattern, qint64 totalBytes);
        // Writes the first n bytes of bytes, then closes.
        Script &closeAfter(const QByteArray &bytes, qsizetype n);
        // Waits, the connection open and silent.
        Script &delay(int ms);
        // Stays silent until the client closes or the server stops.
        Script &holdOpen();
        // Closes at once with a reset (RST) instead of an orderly close.
        Script &reset();

    private:
        friend class ScriptedServer;
        enum class Kind { Send, Stream, Delay, Close, HoldOpen, Reset };
        struct Action
        {
            Kind kind;
            QByteArray bytes;
            int ms = 0;
            qint64 total = 0; // Stream: bytes to write in all
        };
        std::vector<Action> m_actions;
    };

    // A script that sends bytes and closes.
    static Script reply(const QByteArray &bytes);

    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer &) = delete;
    ScriptedServer &operator=(const ScriptedServer &) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    QString address() const;

    // Scripts for the next connections, in order of arrival.
    void enqueue(const Script &script);
    // The script for connections that find the queue empty.
    void setDefaultScript(const Script &script);

    int connectionCount() const;
    // Everything received so far on connection index (0-based); empty if none.
    QByteArray request(int index) const;
    QList<QByteArray> requests() const;
    // True once count connections have been accepted and the reading of their request
    // heads has ended (read whole, or the client went away first).
    bool waitForRequests(int count, int timeoutMs) const;
    // True once count connections have ended: their scripts have run out, or the client
    // went away (a connection held open ends only so, or when the server stops).
    bool waitForEndedConnections(int count, int timeoutMs) const;

private:
    struct Connection;
    struct Network;
    void accept();
    void record(int index, const QByteArray &bytes);
    void headRead();
    void connectionEnded();

    quint16 m_port = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Script> m_queue;
    std::unique_ptr<Script> m_default;
    QList<QByteArray> m_requests;
    int m_headsRead = 0;
    int m_connectionsEnded = 0;
    // Every connection is served on one thread that runs the server's I/O.
    std::unique_ptr<Network> m_network;
    std::thread m_ioThread;
};
